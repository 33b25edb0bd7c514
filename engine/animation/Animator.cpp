/*
 * Plays a controller's states on one object. Each Update calls Advance, which moves the state's
 * time, fires the clip events passed on the way and then tests the transitions. Parameter values
 * sit in a vector parallel to the controller's parameter list, and both names and hashed ids
 * resolve to an index into it. Event handlers are outside code that may change the state in the
 * middle of a step, so entering a state or rebinding raises a generation counter, and the event
 * loop stops as soon as that counter differs from the one it started with.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr double kMaxPassesPerStep = 1000.0;
// Past this many passes a double no longer counts them one by one.
constexpr double kMaxPassIndex = 4.0e15;
// Seconds given to a state without a clip, so its normalised time still grows and exit times can
// be reached.
constexpr double kEmptyStateLength = 1.0;

const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
  // FNV-1a: stable across runs and machines, which ids kept in code need.
  uint32_t hash = 2166136261u;
  for (char c : name) {
    // Plain char is signed on some platforms; without the cast, bytes above 127 would be
    // sign-extended and hash differently there.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

// Validation comes before any member is touched, so a refused controller leaves the current one
// playing. Null is accepted and leaves the animator without parameters or state.
bool Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  if (controller != nullptr) {
    std::string error;
    if (!controller->Validate(error)) {
      Log::Error("Animator controller '" + controller->Name + "' refused: " + error, this);
      return false;
    }
  }
  controller_ = std::move(controller);
  byHash_.clear();
  if (controller_ != nullptr) {
    for (size_t i = 0; i < controller_->Parameters.size(); ++i) {
      // emplace keeps the first index when two names share a hash, so an id reaches only the first
      // of them.
      byHash_.emplace(StringToHash(controller_->Parameters[i].Name), static_cast<int>(i));
    }
  }
  Rebind();
  return true;
}

// Resets values and state, then starts the default state. The generation is raised before the
// early return, so an event loop in progress also stops when a handler has removed the controller.
void Animator::Rebind() {
  values_.clear();
  state_ = -1;
  time_ = 0.0;
  fresh_ = true;
  ++generation_;
  if (controller_ == nullptr) return;
  for (const AnimatorParameter& p : controller_->Parameters) {
    Value v;
    v.Float = p.Default;
    // Converting an out-of-range float to int is undefined, hence the bounds: a default of 3e9
    // becomes 2000000000, 2.7 becomes 2 and NaN becomes 0.
    v.Int = static_cast<int>(std::clamp(std::isfinite(p.Default) ? p.Default : 0.0f, -2.0e9f, 2.0e9f));
    v.Bool = p.Default != 0.0f;
    values_.push_back(v);
  }
  const int start = controller_->DefaultStateIndex();
  if (start >= 0) EnterState(start, 0.0);
}

// The index must be stored first because StateLength reads it. Entering a 2 s clip at 1.5 sets the
// time to 3.0 s, in its second pass if it loops.
void Animator::EnterState(int index, double normalizedTime) {
  state_ = index;
  time_ = normalizedTime * StateLength();
  fresh_ = true;
  ++generation_;
}

// Negative speeds become 0, which pauses the time; playback never runs backwards.
void Animator::SetSpeed(float speed) {
  if (std::isnan(speed)) return;
  speed_ = std::max(speed, 0.0f);
}

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(const std::string& key, const std::string& message) const {
  // insert reports whether the key was new, so repeats stay silent. Nothing clears the set, not
  // even a change of controller. Suffixes such as "#type" let one name give a separate warning for
  // each kind of problem.
  if (warned_.insert(key).second) Log::Warning(message, this);
}

// Without a controller the map is empty and this returns -1, which is why the id overloads below
// need no null test of their own.
int Animator::ParameterIndex(int id) const {
  auto it = byHash_.find(id);
  return it == byHash_.end() ? -1 : it->second;
}

int Animator::ParameterIndex(std::string_view name) const {
  const int index = ParameterIndex(StringToHash(name));
  // A non-negative index implies a controller, since the map is filled only from one. The name is
  // compared because an unknown name may share the hash of a known one.
  if (index >= 0 && controller_->Parameters[static_cast<size_t>(index)].Name == name) return index;
  // Two names of one hash: the map holds the first, the other is found by name.
  return controller_ != nullptr ? controller_->FindParameter(name) : -1;
}

// Shared gate of all the getters and setters. The controller is tested first because without one
// every index is -1 and the warning would wrongly blame the parameter.
const Animator::Value* Animator::Slot(int index, std::string_view label,
                                      std::initializer_list<AnimatorParameterType> types) const {
  if (controller_ == nullptr) {
    WarnOnce("", "Animator has no controller");
    return nullptr;
  }
  if (index < 0) {
    WarnOnce(std::string(label), "Animator parameter '" + std::string(label) + "' does not exist");
    return nullptr;
  }
  const AnimatorParameter& p = controller_->Parameters[static_cast<size_t>(index)];
  if (std::find(types.begin(), types.end(), p.Type) == types.end()) {
    WarnOnce(p.Name + "#type", "Animator parameter '" + p.Name + "' is a " + TypeName(p.Type));
    return nullptr;
  }
  return &values_[static_cast<size_t>(index)];
}

Animator::Value* Animator::Slot(int index, std::string_view label, std::initializer_list<AnimatorParameterType> types) {
  // as_const selects the const overload; without it this would call itself without end. Casting
  // the const away is allowed because the object itself is not const here.
  return const_cast<Value*>(std::as_const(*this).Slot(index, label, types));
}

namespace {
std::string IdLabel(int id) { return "#" + std::to_string(id); }
}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
  if (Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name, {AnimatorParameterType::Bool})) v->Bool = value;
}
void Animator::SetBool(int id, bool value) {
  if (Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Bool})) v->Bool = value;
}
bool Animator::GetBool(std::string_view name) const {
  // Reading accepts a trigger as well, while SetBool takes only bools.
  const Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name,
                        {AnimatorParameterType::Bool, AnimatorParameterType::Trigger});
  return v != nullptr && v->Bool;
}
bool Animator::GetBool(int id) const {
  const Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Bool, AnimatorParameterType::Trigger});
  return v != nullptr && v->Bool;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name, {AnimatorParameterType::Float})) v->Float = value;
}
void Animator::SetFloat(int id, float value) {
  if (Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Float})) v->Float = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name, {AnimatorParameterType::Float});
  return v != nullptr ? v->Float : 0.0f;
}
float Animator::GetFloat(int id) const {
  const Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Float});
  return v != nullptr ? v->Float : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name, {AnimatorParameterType::Int})) v->Int = value;
}
void Animator::SetInteger(int id, int value) {
  if (Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Int})) v->Int = value;
}
int Animator::GetInteger(std::string_view name) const {
  const Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name, {AnimatorParameterType::Int});
  return v != nullptr ? v->Int : 0;
}
int Animator::GetInteger(int id) const {
  const Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Int});
  return v != nullptr ? v->Int : 0;
}
void Animator::SetTrigger(std::string_view name) {
  // A trigger is kept in the Bool field, which CheckTransitions clears when a transition testing
  // it is taken.
  if (Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name, {AnimatorParameterType::Trigger})) v->Bool = true;
}
void Animator::SetTrigger(int id) {
  if (Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Trigger})) v->Bool = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Value* v = Slot(controller_ ? ParameterIndex(name) : -1, name, {AnimatorParameterType::Trigger})) v->Bool = false;
}
void Animator::ResetTrigger(int id) {
  if (Value* v = Slot(ParameterIndex(id), IdLabel(id), {AnimatorParameterType::Trigger})) v->Bool = false;
}
bool Animator::HasParameter(std::string_view name) const { return controller_ != nullptr && ParameterIndex(name) >= 0; }

// ---------------------------------------------------------------- states

void Animator::Play(std::string_view state, float normalizedTime) {
  const int index = controller_ != nullptr ? controller_->FindState(state) : -1;
  if (index < 0) {
    Log::Warning("Animator.Play: state '" + std::string(state) + "' could not be found", this);
    return;
  }
  // Negative, NaN and infinite start times all become 0. The state changes at once, so a call from
  // an event handler drops the remaining events of that step.
  EnterState(index, std::isfinite(normalizedTime) ? std::max(0.0, static_cast<double>(normalizedTime)) : 0.0);
}

const std::string& Animator::CurrentStateName() const {
  // Gives the returned reference something that outlives the call when there is no state.
  static const std::string kNone;
  if (controller_ == nullptr || state_ < 0) return kNone;
  return controller_->States[static_cast<size_t>(state_)].Name;
}

// Gives 0 without a state and for a negative or non-finite clip length, so callers must test for 0
// before dividing by it.
double Animator::StateLength() const {
  if (controller_ == nullptr || state_ < 0) return 0.0;
  const AnimationClip* clip = controller_->States[static_cast<size_t>(state_)].Clip.get();
  if (clip == nullptr) return kEmptyStateLength;
  return std::isfinite(clip->Length) ? std::max(0.0, static_cast<double>(clip->Length)) : 0.0;
}

float Animator::CurrentClipLength() const { return static_cast<float>(StateLength()); }

double Animator::NormalizedTime() const {
  const double length = StateLength();
  // A length of 0 counts as finished, so an exit time of 1 or less is met at once.
  return length > 0.0 ? time_ / length : 1.0;
}

// ---------------------------------------------------------------- events

void Animator::AddEventHandler(std::string functionName, Component* owner, EventHandler handler) {
  if (owner == nullptr || &owner->Owner() != &Owner()) {
    Log::Warning("Animator: the handler of '" + functionName + "' must be a component of the animator's object", this);
    return;
  }
  if (!handler) return;
  handlers_.push_back({std::move(functionName), Ref<Component>(owner), std::move(handler)});
}

void Animator::RemoveEventHandlers(const Component* owner) {
  // Handlers whose owner is already gone are swept out in the same pass.
  std::erase_if(handlers_, [owner](const Handler& h) { return !h.Owner || h.Owner.Get() == owner; });
}

bool Animator::Fire(const AnimationEvent& event, const AnimationClip& clip, uint64_t generation) {
  // A copy: a handler may add or remove handlers while it runs.
  const std::vector<Handler> handlers = handlers_;
  // A handler may destroy this animator, so the check after each call tests this reference before
  // reading any member.
  const Ref<Animator> self(this);
  bool received = false;
  for (const Handler& h : handlers) {
    // The owner is tested again for each handler because an earlier one may have destroyed it
    // since the copy was made.
    if (h.Name != event.FunctionName || !h.Owner) continue;
    received = true;
    h.Fn(event);
    if (!self || generation_ != generation || !IsActiveAndEnabled() || IsDestroyRequested() ||
        Owner().IsDestroyRequested()) {
      return false;
    }
  }
  if (!received) {
    WarnOnce(event.FunctionName + "#event",
             "AnimationEvent '" + event.FunctionName + "' on clip '" + clip.Name + "' has no receiver");
  }
  return true;
}

bool Animator::FireEvents(double from, double to, bool includeStart) {
  // Held by value so that the clip and its events stay alive when a handler replaces the
  // controller.
  const std::shared_ptr<const AnimationClip> clip = controller_->States[static_cast<size_t>(state_)].Clip;
  if (clip == nullptr || clip->Events.empty()) return true;
  const double length = StateLength();

  std::vector<std::pair<double, size_t>> order;  // time within the clip, event index
  for (size_t i = 0; i < clip->Events.size(); ++i) {
    const float t = clip->Events[i].Time;
    // Times outside the clip move to its nearest end: in a 2 s clip, an event at 5 fires at 2.
    // Non-finite times become 0.
    order.emplace_back(std::isfinite(t) ? std::clamp(static_cast<double>(t), 0.0, length) : 0.0, i);
  }
  // The stable sort keeps events of equal time in the order they were authored.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // Open at the start so that consecutive steps never fire an event twice: after a step ending at
  // 0.5, the step to 1.0 skips an event at 0.5 and fires one at 1.0.
  auto inStep = [&](double t) { return (t > from || (includeStart && t >= from)) && t <= to; };
  const uint64_t generation = generation_;

  // Looping clips of length 0 are handled here too, since the code below divides by the length.
  if (!clip->Loop || length <= 0.0) {
    for (const auto& [t, i] : order) {
      if (inStep(t) && !Fire(clip->Events[i], *clip, generation)) return false;
    }
    return true;
  }
  // With a 2 s clip and a step from 3.5 to 6.5, passes 1 to 3 are visited; an event at 0.5 falls
  // on 2.5, 4.5 and 6.5, and the last two fire.
  double firstPass = std::floor(from / length);
  const double lastPass = std::floor(to / length);
  // Written as a negation so that NaN is turned away too, along with infinity; the loop's counter
  // could not advance from either.
  if (!(lastPass < kMaxPassIndex)) return true;
  firstPass = std::max(firstPass, lastPass - kMaxPassesPerStep);
  for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
    for (const auto& [t, i] : order) {
      // Where two passes meet, an event at the clip's end fires before one at 0, because the
      // earlier pass is visited first.
      if (inStep(pass * length + t) && !Fire(clip->Events[i], *clip, generation)) return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- transitions

bool Animator::Holds(const AnimatorCondition& condition) const {
  const int index = controller_->FindParameter(condition.Parameter);
  // A condition on a missing parameter never holds, so its transition is not taken.
  if (index < 0) return false;
  const AnimatorParameter& p = controller_->Parameters[static_cast<size_t>(index)];
  const Value& v = values_[static_cast<size_t>(index)];
  const bool isInt = p.Type == AnimatorParameterType::Int;
  // A 32-bit int converts to double exactly, so comparing ints for equality loses nothing; a float
  // would round above 16777216.
  const double number = isInt ? static_cast<double>(v.Int) : static_cast<double>(v.Float);
  const double threshold = condition.Threshold;
  switch (condition.Mode) {
    case AnimatorConditionMode::If: return v.Bool;
    case AnimatorConditionMode::IfNot: return !v.Bool;
    case AnimatorConditionMode::Greater: return number > threshold;
    case AnimatorConditionMode::Less: return number < threshold;
    case AnimatorConditionMode::Equals: return number == threshold;
    case AnimatorConditionMode::NotEqual: return number != threshold;
  }
  return false;
}

// Transitions with an empty From apply in any state and are tried before those of the current
// state. Within each group the controller's order decides, and the first one that can be taken
// wins.
void Animator::CheckTransitions() {
  const AnimatorController& c = *controller_;
  const std::string current = CurrentStateName();
  auto take = [&](const AnimatorTransition& t, bool anyState) {
    // A transition with neither a condition nor an exit time is never taken.
    if (t.Conditions.empty() && !t.HasExitTime) return false;
    const int target = c.FindState(t.To);
    if (target < 0 || (anyState && target == state_ && !t.CanTransitionToSelf)) return false;
    // Normalised time is not wrapped, so on a looping 2 s clip an exit time of 0.9 is met from 1.8
    // s onwards, in later passes too.
    if (t.HasExitTime && NormalizedTime() < static_cast<double>(t.ExitTime)) return false;
    for (const AnimatorCondition& cond : t.Conditions) {
      if (!Holds(cond)) return false;
    }
    // Triggers are cleared only once every condition has held, so a transition that fails leaves
    // them set for another. The index cannot be -1, because Holds has already found the parameter.
    for (const AnimatorCondition& cond : t.Conditions) {
      const int index = c.FindParameter(cond.Parameter);
      if (c.Parameters[static_cast<size_t>(index)].Type == AnimatorParameterType::Trigger) {
        values_[static_cast<size_t>(index)].Bool = false;
      }
    }
    EnterState(target, 0.0);
    return true;
  };
  for (const AnimatorTransition& t : c.Transitions) {
    if (t.From.empty() && take(t, true)) return;
  }
  for (const AnimatorTransition& t : c.Transitions) {
    if (!t.From.empty() && t.From == current && take(t, false)) return;
  }
}

// ---------------------------------------------------------------- frames

void Animator::Advance(float deltaTime) {
  if (controller_ == nullptr || state_ < 0 || !IsActiveAndEnabled()) return;
  // A handler may destroy the object at once; the hook scope makes that wait for the frame's end.
  World::HookScope scope(Owner());
  const float stateSpeed = controller_->States[static_cast<size_t>(state_)].Speed;
  const double rate =
      static_cast<double>(speed_) * (std::isfinite(stateSpeed) ? static_cast<double>(std::max(0.0f, stateSpeed)) : 0.0);
  // A frame of 0.1 s at speed 2 in a state of speed 0.5 advances 0.1 s. A negative or non-finite
  // frame time counts as 0.
  const double step = (std::isfinite(deltaTime) && deltaTime > 0.0f ? static_cast<double>(deltaTime) : 0.0) * rate;

  // A step of 0 skips the events and leaves fresh_ set, so an event at the start still fires once
  // time moves. Transitions are checked regardless, so parameters act even while paused.
  if (step > 0.0) {
    const double from = time_;
    // The time moves before the events fire, so handlers reading StateTime see the end of the
    // step.
    time_ += step;
    const bool includeStart = fresh_;
    fresh_ = false;
    const uint64_t generation = generation_;
    // Leaving here skips the transitions, so a state entered by a handler is not tested for them
    // until the next step.
    if (!FireEvents(from, time_, includeStart)) return;
    if (generation_ != generation) return;
  }
  CheckTransitions();
}

// The reset waits until the object is enabled again, so parameters and state stay readable while
// it is inactive.
void Animator::OnEnable() {
  if (rebindOnEnable_) {
    rebindOnEnable_ = false;
    Rebind();
  }
}

void Animator::OnDisable() {
  // Still enabled here means the object is leaving the active hierarchy, not the component off.
  if (Enabled() && !KeepStateOnDisable) rebindOnEnable_ = true;
}

// Only the clock differs between modes; Advance applies the speeds to either.
void Animator::Update() { Advance(Mode == UpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace engine
