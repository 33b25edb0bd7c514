#include "engine/tween/TweenRegistry.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine::detail {

namespace {

struct Entry {
  const World* Owner;
  TweenRegistry* Registry;
};

// Never freed: a world living in a static (the engine's fallback world) may end after every other
// static, and its registry still has to find this list then.
std::vector<Entry>& Entries() {
  static auto* entries = new std::vector<Entry>();
  return *entries;
}

}  // namespace

TweenRegistry::TweenRegistry(World& world) : world_(world) { Entries().push_back({&world, this}); }

TweenRegistry::~TweenRegistry() {
  // The world is going: its tweens die with it, running nothing, since what their callbacks
  // would reach is being torn down.
  for (const auto& core : tweens_) core->Killed = true;
  std::erase_if(Entries(), [this](const Entry& e) { return e.Registry == this; });
}

TweenRegistry& TweenRegistry::For(World& world) {
  for (const Entry& e : Entries()) {
    if (e.Owner == &world) return *e.Registry;
  }
  // The world's system list owns the registry, so the two end together.
  auto registry = std::make_shared<TweenRegistry>(world);
  world.AddSystem(FramePhase::Tweens, [registry] { registry->Step(); });
  return *registry;
}

TweenRegistry* TweenRegistry::Current() {
  const World* world = World::CurrentOrNull();
  if (world == nullptr) return nullptr;
  for (const Entry& e : Entries()) {
    if (e.Owner == world) return e.Registry;
  }
  return nullptr;
}

bool TweenRegistry::Exists(const World& world) {
  return std::any_of(Entries().begin(), Entries().end(), [&](const Entry& e) { return e.Owner == &world; });
}

void TweenRegistry::Add(std::shared_ptr<TweenCore> core) {
  core->BornFrame = world_.Clock().FrameCount;
  core->BornInFrame = world_.InFrame();
  core->Registry = this;
  tweens_.push_back(std::move(core));
}

void TweenRegistry::Step() {
  // Index walk over the tweens present when the phase began: one made by a callback now starts
  // counting in the next frame. A tween made earlier in this frame (in an update, say) starts
  // here with no time passed: the frame's delta was spent before it existed.
  const FrameClock& clock = world_.Clock();
  stepping_ = true;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    const std::shared_ptr<TweenCore> core = tweens_[i];
    if (core->Killed || core->Parent != nullptr || core->Paused) continue;
    if (!core->Alive()) {
      core->MarkKilled(false);
      continue;
    }
    const bool newborn = core->BornInFrame && core->BornFrame == clock.FrameCount;
    const float delta = core->Unscaled ? clock.UnscaledDeltaTime : clock.DeltaTime;
    Guarded(*core, core->Position + (newborn ? 0.0 : static_cast<double>(delta)));
  }
  stepping_ = false;
  Compact();
}

bool TweenRegistry::Complete(TweenCore& core) {
  if (core.Killed || core.Parent != nullptr || core.Endless() || core.Busy > 0) return false;
  if (!core.Alive()) {
    core.MarkKilled(false);
    return false;
  }
  Guarded(core, core.DelaySeconds + core.FullDuration());
  return true;
}

void TweenRegistry::Guarded(TweenCore& core, double position) {
  try {
    core.Goto(position);
    if (core.Completed && !core.Killed) core.MarkKilled(true);
  } catch (const std::exception& e) {
    Log::Error(std::string("Tween failed: ") + e.what(), core.Target.Life() ? core.Target.Life()->Target : nullptr);
    core.Killed = true;
  } catch (...) {
    Log::Error("Tween failed: unknown exception", core.Target.Life() ? core.Target.Life()->Target : nullptr);
    core.Killed = true;
  }
}

void TweenRegistry::Kill(TweenCore& core, bool complete) {
  if (core.Killed || core.Parent != nullptr) return;
  if (complete && Complete(core)) return;
  // A tween whose target is gone dies without callbacks, as it would in the next step.
  try {
    core.MarkKilled(core.Alive());
  } catch (const std::exception& e) {
    Log::Error(std::string("Tween failed: ") + e.what());
  } catch (...) {
    Log::Error("Tween failed: unknown exception");
  }
}

std::vector<std::shared_ptr<TweenCore>> TweenRegistry::Live() const {
  std::vector<std::shared_ptr<TweenCore>> live;
  live.reserve(tweens_.size());
  for (const auto& core : tweens_) {
    if (!core->Killed && core->Parent == nullptr && core->Alive()) live.push_back(core);
  }
  return live;
}

void TweenRegistry::Compact() {
  if (stepping_) return;
  std::erase_if(tweens_, [](const std::shared_ptr<TweenCore>& core) {
    if (!core->Killed && core->Parent == nullptr && !core->Alive()) core->MarkKilled(false);
    return core->Killed || core->Parent != nullptr;
  });
}

}  // namespace engine::detail
