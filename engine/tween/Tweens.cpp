/*
 * Applies bulk kills, completions and queries to the current world's registry, answering zero or
 * false when there is none. The operations walk the snapshot from Live(), whose shared pointers
 * keep tweens valid while callbacks add or end others. Those that kill or complete finish with
 * Compact(), which drops the dead ones from the registry.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/World.h"
#include "engine/tween/TweenRegistry.h"

namespace engine {

namespace {

using detail::TweenRegistry;

int Count(bool playingOnly) {
  TweenRegistry* registry = TweenRegistry::Current();
  if (registry == nullptr) return 0;
  int n = 0;
  // With three live tweens, one of them paused, this gives 3, or 2 when playingOnly is set.
  for (const auto& core : registry->Live()) n += (!playingOnly || !core->Paused) ? 1 : 0;
  return n;
}

}  // namespace

void Tweens::Install(World& world) { TweenRegistry::For(world); }

bool Tweens::IsInstalled(const World& world) { return TweenRegistry::Exists(world); }

int Tweens::Kill(TweenTarget target, bool complete) {
  TweenRegistry* registry = TweenRegistry::Current();
  // Tweens without a target have a null key too, so a null key let through here would match them
  // all.
  if (registry == nullptr || target.Key() == nullptr) return 0;
  int n = 0;
  for (const auto& core : registry->Live()) {
    // A callback run earlier in this loop may have killed this tween after the snapshot was taken;
    // it is not counted again.
    if (core->Target.Key() != target.Key() || core->Killed) continue;
    registry->Kill(*core, complete);
    ++n;
  }
  registry->Compact();
  return n;
}

int Tweens::Complete(TweenTarget target) {
  TweenRegistry* registry = TweenRegistry::Current();
  if (registry == nullptr || target.Key() == nullptr) return 0;
  int n = 0;
  for (const auto& core : registry->Live()) {
    if (core->Target.Key() == target.Key() && registry->Complete(*core)) ++n;
  }
  registry->Compact();
  return n;
}

int Tweens::KillAll(bool complete) {
  TweenRegistry* registry = TweenRegistry::Current();
  if (registry == nullptr) return 0;
  int n = 0;
  for (const auto& core : registry->Live()) {
    if (core->Killed) continue;
    registry->Kill(*core, complete);
    ++n;
  }
  registry->Compact();
  return n;
}

int Tweens::CompleteAll() {
  TweenRegistry* registry = TweenRegistry::Current();
  if (registry == nullptr) return 0;
  int n = 0;
  // Endless, already killed and busy tweens make Complete return false and stay out of the count.
  for (const auto& core : registry->Live()) n += registry->Complete(*core) ? 1 : 0;
  registry->Compact();
  return n;
}

bool Tweens::IsTweening(TweenTarget target, bool alsoCheckIfPlaying) {
  TweenRegistry* registry = TweenRegistry::Current();
  if (registry == nullptr || target.Key() == nullptr) return false;
  for (const auto& core : registry->Live()) {
    if (core->Target.Key() == target.Key() && (!alsoCheckIfPlaying || !core->Paused)) return true;
  }
  return false;
}

int Tweens::ActiveCount() { return Count(false); }

int Tweens::PlayingCount() { return Count(true); }

}  // namespace engine
