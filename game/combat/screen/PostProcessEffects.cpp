/*
 * Runs timed pulses on the vignette and lens distortion of a post-process profile. EnableEffect
 * starts the coroutine Pulse, which raises the intensity, lowers it and switches the effect off.
 * One routine handle per effect serves as its busy flag: requests are refused while it is set, and
 * Pulse clears it at its end. A static list of enabled components, in the order they were enabled,
 * lets Active find the newest one of the current world.
 */
#include "game/combat/screen/PostProcessEffects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/LensDistortion.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/Vignette.h"

namespace QV {

namespace {
std::vector<engine::Ref<PostProcessEffects>>& EnabledList() {
  static std::vector<engine::Ref<PostProcessEffects>> list;
  return list;
}
}  // namespace

PostProcessEffects* PostProcessEffects::Active() {
  auto& list = EnabledList();
  engine::World* world = engine::World::CurrentOrNull();
  // Destroyed components leave empty references behind; they go first, because the loop below
  // dereferences each entry.
  std::erase_if(list, [](const engine::Ref<PostProcessEffects>& e) { return !e; });
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (&(*it)->GetWorld() == world) return it->Get();
  }
  return nullptr;
}

void PostProcessEffects::Awake() { ResolveEffects(); }

void PostProcessEffects::OnEnable() {
  auto& list = EnabledList();
  // Taking itself out before the append avoids duplicates and makes a component that is enabled
  // again the newest.
  std::erase_if(list, [this](const engine::Ref<PostProcessEffects>& e) { return !e || e.Get() == this; });
  list.emplace_back(this);
}

void PostProcessEffects::OnDisable() {
  std::erase_if(EnabledList(), [this](const engine::Ref<PostProcessEffects>& e) { return !e || e.Get() == this; });
  // Routines end with the object's deactivation; a disabled component keeps its own, so the
  // handles say only what still runs.
  if (!Owner().ActiveInHierarchy()) {
    VignetteCoroutineHandle = {};
    LensDistCoroutineHandle = {};
  }
}

// Resolved a second time, so a profile assigned after Awake is still picked up.
void PostProcessEffects::Start() { ResolveEffects(); }

void PostProcessEffects::ResolveEffects() {
  if (!VProfile) return;
  for (const auto& effect : VProfile->Settings()) {
    if (!effect) continue;
    // The name chooses the branch and the cast confirms the type; if the cast fails, the earlier
    // effect stays.
    if (std::strcmp(effect->Name(), engine::Vignette::kName) == 0) {
      if (auto v = std::dynamic_pointer_cast<engine::Vignette>(effect)) PPVignette = v;
    } else if (std::strcmp(effect->Name(), engine::LensDistortion::kName) == 0) {
      if (auto l = std::dynamic_pointer_cast<engine::LensDistortion>(effect)) PPLensDist = l;
    }
  }
}

void PostProcessEffects::PlayVignetteEffect(bool bHurt, float Duration) {
  // Must come before the colour is set, so a refused request leaves CurrentVignetteColor as the
  // running pulse had it.
  if (VignetteCoroutineHandle) return;
  CurrentVignetteColor = bHurt ? PPVignetteHurtColor : PPVignettePowerColor;
  // A Duration of 0.6 gives 0.3 s up and 0.3 s down.
  EnableEffect(PPEffectSettings{PPEffectEnum::VIGNETTE, Duration / 2.0f, Duration / 2.0f, 0.5f});
}

void PostProcessEffects::EnableEffect(const PPEffectSettings& Settings) {
  engine::RoutineHandle& handle = HandleOf(Settings.EType);
  if (handle || !Owner().ActiveInHierarchy()) return;
  // A pulse whose legs have no length (negative or NaN) ends inside StartRoutine, before there
  // is a handle to clear: it must not leave a handle behind that would block every later pulse.
  const unsigned endedBefore = pulsesEnded_;
  handle = StartRoutine(Pulse(Settings));
  if (pulsesEnded_ != endedBefore) handle = {};
}

engine::RoutineHandle PostProcessEffects::GetCoroutineHandler(PPEffectEnum Type) const {
  return Type == PPEffectEnum::VIGNETTE ? VignetteCoroutineHandle : LensDistCoroutineHandle;
}

// Returns the member itself, so EnableEffect and Pulse can write it; GetCoroutineHandler hands out
// a copy.
engine::RoutineHandle& PostProcessEffects::HandleOf(PPEffectEnum Type) {
  return Type == PPEffectEnum::VIGNETTE ? VignetteCoroutineHandle : LensDistCoroutineHandle;
}

void PostProcessEffects::SetIntensity(PPEffectEnum Type, float Value) {
  if (Type == PPEffectEnum::VIGNETTE) {
    if (PPVignette) PPVignette->SetIntensity(Value);
  } else if (PPLensDist) {
    PPLensDist->SetIntensity(Value);
  }
}

float PostProcessEffects::Intensity(PPEffectEnum Type) const {
  if (Type == PPEffectEnum::VIGNETTE) return PPVignette ? PPVignette->Intensity() : 0.0f;
  return PPLensDist ? PPLensDist->Intensity() : 0.0f;
}

// The settings are taken by value because the coroutine outlives the temporary that
// PlayVignetteEffect passes in.
engine::Routine PostProcessEffects::Pulse(PPEffectSettings Settings) {
  const PPEffectEnum type = Settings.EType;
  if (type == PPEffectEnum::VIGNETTE) {
    if (PPVignette) {
      PPVignette->Enabled = true;
      PPVignette->Color = CurrentVignetteColor;
    }
  } else if (PPLensDist) {
    PPLensDist->Enabled = true;
    PPLensDist->SetIntensity(0.0f);
  }
  // A zero duration would make the rate infinite: that leg then takes a single frame.
  const float riseRate = Settings.AppearDuration > 0.0f ? Settings.MaxIntensity / Settings.AppearDuration : 0.0f;
  float elapsed = 0.0f;
  // The test is "<=", so a leg of zero seconds still runs one frame, with rate 0.
  while (elapsed <= Settings.AppearDuration) {
    const float dt = engine::Time::DeltaTime();
    elapsed += dt;
    // A peak of 0.5 in 0.25 s is a rate of 2 per second, so a frame of 0.02 s adds 0.04.
    SetIntensity(type, Intensity(type) + dt * riseRate);
    co_await engine::NextFrame{};
  }
  const float fallRate = Settings.DisappearDuration > 0.0f ? Settings.MaxIntensity / Settings.DisappearDuration : 0.0f;
  elapsed = 0.0f;
  while (elapsed <= Settings.DisappearDuration) {
    const float dt = engine::Time::DeltaTime();
    elapsed += dt;
    SetIntensity(type, Intensity(type) - dt * fallRate);
    co_await engine::NextFrame{};
  }
  // Frame steps seldom add up to exactly the peak, so what is left over is cleared here.
  SetIntensity(type, 0.0f);
  if (type == PPEffectEnum::VIGNETTE) {
    if (PPVignette) PPVignette->Enabled = false;
  } else if (PPLensDist) {
    PPLensDist->Enabled = false;
  }
  // Frees the effect for its next pulse; without this EnableEffect would refuse every later one.
  HandleOf(type) = {};
  ++pulsesEnded_;
}

}  // namespace QV
