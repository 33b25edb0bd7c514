#pragma once
// Runs an AnimatorController on its object: the parameters, the current state and its time, the
// transitions, and the clip events.
//
// Each Update (while the component is enabled and its object active) the state's time advances by
// the frame time (scaled, or unscaled in UnscaledTime mode) times Speed times the state's speed;
// the clip events passed meanwhile fire; then the transitions are checked and at most one is
// taken. A looping clip wraps and its events fire once in every pass, however many passes one
// step covers (beyond 1000 passes in one step only the last 1000 fire). An event fires when the
// time moves onto or past it: in (previous, now], and also at the exact start time on the first
// step of a state, so an event at 0 fires once when the state begins. A non-looping clip holds
// its last pose; its normalised time keeps growing past 1.
//
// Events call handlers registered by name by components of the same object (the phone engine sent
// a message to every component of the object). Every live handler of the name is called, in the
// order registered, even on disabled components; a name without a handler is reported once. A
// handler may change the state, disable the animator or destroy the object: the events left of
// that step are then dropped.
//
// Deactivating the object resets the parameters and the state when it is next enabled (unless
// KeepStateOnDisable); disabling the component only pauses it.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Animator : public Component {
 public:
  enum class UpdateMode { Normal, UnscaledTime };
  using EventHandler = std::function<void(const AnimationEvent&)>;

  /// Replaces the controller: parameters take their defaults and the default state starts at
  /// time 0. A controller that fails validation is refused (logged as an error) and false returned.
  bool SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

  /// Playback rate, at least 0; NaN is ignored.
  float Speed() const { return speed_; }
  void SetSpeed(float speed);
  UpdateMode Mode = UpdateMode::Normal;
  bool KeepStateOnDisable = false;

  /// The id of a parameter name, usable in place of the name.
  static int StringToHash(std::string_view name);

  /// Unknown names and values of the wrong type are ignored with a warning (once per name).
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  /// True for a set bool or a trigger not yet consumed.
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  /// A trigger stays set until a transition that tests it is taken, or it is reset.
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  bool HasParameter(std::string_view name) const;

  /// Enters the state now at `normalizedTime` (restarting it when it is the current one); its
  /// first step fires events from that time on. An unknown state is reported and ignored.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  /// Empty without a controller.
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view state) const { return !CurrentStateName().empty() && CurrentStateName() == state; }
  /// Time in the state over its clip's length: the whole part counts the passes of a looping
  /// clip. 1 for a clip of length 0.
  double NormalizedTime() const;
  /// Seconds since the state was entered (scaled by the speeds).
  double StateTime() const { return time_; }
  float CurrentClipLength() const;

  /// Registers `handler` for events named `functionName`. `owner` must be a component of this
  /// animator's object; the handler ends with it.
  void AddEventHandler(std::string functionName, Component* owner, EventHandler handler);
  void RemoveEventHandlers(const Component* owner);

  /// Steps the animator as a frame of `deltaTime` seconds would; nothing while not active and
  /// enabled.
  void Advance(float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Value {
    float Float = 0.0f;
    int Int = 0;
    bool Bool = false;
  };
  struct Handler {
    std::string Name;
    Ref<Component> Owner;
    EventHandler Fn;
  };

  void Rebind();
  void EnterState(int index, double normalizedTime);
  int ParameterIndex(std::string_view name) const;
  int ParameterIndex(int id) const;
  // The value slot of a parameter of one of the accepted types, or null (warned about).
  Value* Slot(int index, std::string_view label, std::initializer_list<AnimatorParameterType> types);
  const Value* Slot(int index, std::string_view label, std::initializer_list<AnimatorParameterType> types) const;
  void WarnOnce(const std::string& key, const std::string& message) const;
  // Fires the clip events in the step; false when a handler ended the step.
  bool FireEvents(double from, double to, bool includeStart);
  bool Fire(const AnimationEvent& event, const AnimationClip& clip, uint64_t generation);
  bool Holds(const AnimatorCondition& condition) const;
  void CheckTransitions();
  double StateLength() const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::unordered_map<int, int> byHash_;
  float speed_ = 1.0f;
  int state_ = -1;
  double time_ = 0.0;
  bool fresh_ = true;  // no step has advanced the current state yet
  uint64_t generation_ = 0;
  bool rebindOnEnable_ = false;
  std::vector<Handler> handlers_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
