/*
 * Plays screen pulses frame by frame in a small test world and checks how the vignette and lens
 * distortion rise, fall and release their coroutine handles. ScreenRig builds the component over a
 * profile, a test starts a pulse, and Trace steps the world and condenses the frames into a
 * PulseTrace to assert on. The handle is the state the tests lean on: while it is set a new
 * vignette request is ignored, and once it clears the next one is accepted. Further tests start
 * the pulse through a pawn's health change and follow which component counts as the active one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/LensDistortion.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/Vignette.h"
#include "game/combat/health/Health.h"
#include "game/combat/screen/PostProcessEffects.h"
#include "support/CaseName.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using PPE = QV::PostProcessEffects;

// Test-only colours, pure red and pure blue, so a pulse in the wrong colour fails an exact
// comparison.
constexpr glm::vec4 kHurt{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kPower{0.0f, 0.0f, 1.0f, 1.0f};

/// A screen-effects component over a profile with a vignette (and a lens distortion when asked).
struct ScreenRig {
  qvtest::TestWorld tw;
  std::shared_ptr<engine::PostProcessProfile> Profile = std::make_shared<engine::PostProcessProfile>();
  // Stays null when the rig is built without a vignette, so helpers check it before reading the
  // intensity.
  engine::Vignette* Vignette = nullptr;
  PPE* Effects = nullptr;

  // The object is inactive while the component is added and filled in, so the profile and both
  // colours are in place when activation enables it. The closing step gives the component one
  // frame before a test uses it.
  explicit ScreenRig(bool withVignette = true, bool withLens = true) {
    if (withVignette) Vignette = Profile->AddSettings<engine::Vignette>();
    if (withLens) Profile->AddSettings<engine::LensDistortion>();
    // Switched off first, so a test that later finds it enabled knows the pulse did it.
    if (Vignette) Vignette->Enabled = false;
    engine::GameObject* go = engine::GameObject::Create("PostProcessing");
    go->SetActive(false);
    Effects = go->AddComponent<PPE>();
    Effects->VProfile = Profile;
    Effects->PPVignetteHurtColor = kHurt;
    Effects->PPVignettePowerColor = kPower;
    go->SetActive(true);
    tw.Step();
  }
};

/// What a run of frames showed of the vignette.
struct PulseTrace {
  // Counted against the previous frame, so a pulse already above 0 when the trace begins adds
  // nothing.
  int Rises = 0;  // times the intensity left 0
  float Peak = 0.0f;
  // Stays at -1 if the handle is still set when the trace ends, which is why tests compare it with
  // 0.
  float EndedAfter = -1.0f;  // seconds until the handle cleared
  bool AllFinite = true;
};

// Runs onFrame before each step with the time elapsed so far, then samples the vignette after the
// step. A request made in onFrame therefore shows in that same frame's sample. Without a vignette
// the intensity reads as 0 and just the handle is followed.
template <class OnFrame>
PulseTrace Trace(ScreenRig& rig, float seconds, OnFrame&& onFrame) {
  PulseTrace trace;
  float previous = rig.Vignette ? rig.Vignette->Intensity() : 0.0f;
  float elapsed = 0.0f;
  while (elapsed < seconds) {
    onFrame(elapsed);
    rig.tw.Step();
    elapsed += qvtest::TestWorld::kStep;
    const float now = rig.Vignette ? rig.Vignette->Intensity() : 0.0f;
    if (!std::isfinite(now)) trace.AllFinite = false;
    if (previous == 0.0f && now > 0.0f) ++trace.Rises;
    trace.Peak = std::max(trace.Peak, now);
    // The first 0.05 s are not considered, so a pulse that ends at once is reported at the first
    // frame after that mark. A handle that was never set would be reported the same way, so a test
    // that cares must assert the handle before tracing.
    if (trace.EndedAfter < 0.0f && !rig.Effects->GetCoroutineHandler(PPE::PPEffectEnum::VIGNETTE) && elapsed > 0.05f)
      trace.EndedAfter = elapsed;
    previous = now;
  }
  return trace;
}

struct SecondRequest {
  const char* Label;
  bool bSecondHurt;
};

class PostProcessSecondRequestTest : public ::testing::TestWithParam<SecondRequest> {};

// The request at 0.1 s falls inside the 0.25 s pulse and must change neither its colour nor its
// length. The power case would show a colour change; the hurt case can reveal a restart through
// timing or a new rise alone.
TEST_P(PostProcessSecondRequestTest, ATenthOfASecondLaterIsIgnored) {
  ScreenRig rig;
  rig.Effects->PlayVignetteEffect(true, 0.25f);
  ASSERT_TRUE(rig.Effects->VignetteCoroutineHandle);
  EXPECT_TRUE(rig.Vignette->Enabled);
  EXPECT_EQ(rig.Vignette->Color, kHurt);
  bool asked = false;
  const PulseTrace trace = Trace(rig, 0.6f, [&](float elapsed) {
    // The flag limits this to one request, since elapsed stays above 0.1 on the following frames.
    if (!asked && elapsed >= 0.1f) {
      asked = true;
      rig.Effects->PlayVignetteEffect(GetParam().bSecondHurt, 0.25f);
      EXPECT_EQ(rig.Effects->CurrentVignetteColor, kHurt) << "the running pulse keeps its colour";
    }
  });
  // Zero rather than one, because Trace takes its first reading after PlayVignetteEffect has
  // already lifted the intensity off 0.
  EXPECT_EQ(trace.Rises, 0) << "no second pulse rose after the first";
  // The rise checks its time before each step, so it may end one frame's step past the peak.
  EXPECT_GE(trace.Peak, 0.49f);
  // A rise of 0.5 over half of 0.25 s is 4 per second, so one extra frame adds 4 times the step.
  EXPECT_LE(trace.Peak, 0.5f + 4.0f * qvtest::TestWorld::kStep);
  EXPECT_GT(trace.EndedAfter, 0.2f);
  // A request accepted at 0.1 s would run for 0.25 s from there and end at 0.35 s.
  EXPECT_LT(trace.EndedAfter, 0.35f) << "only the first pulse played: a second would end near 0.35 s";
  EXPECT_EQ(rig.Vignette->Color, kHurt);
  EXPECT_FLOAT_EQ(rig.Vignette->Intensity(), 0.0f);
  EXPECT_FALSE(rig.Vignette->Enabled);
}

INSTANTIATE_TEST_SUITE_P(Requests, PostProcessSecondRequestTest,
                         ::testing::Values(SecondRequest{"SecondHurt", true}, SecondRequest{"PowerDuringHurt", false}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// The first pulse has to finish before the second is asked for, otherwise the second would be
// ignored. The colour is checked before any step, so it must change within the call itself.
TEST(PostProcessEffectsTest, APulseThatEndedCanPlayAgainInTheOtherColour) {
  ScreenRig rig;
  rig.Effects->PlayVignetteEffect(true, 0.2f);
  const PulseTrace first = Trace(rig, 0.5f, [](float) {});
  ASSERT_GT(first.EndedAfter, 0.0f);
  rig.Effects->PlayVignetteEffect(false, 0.2f);
  EXPECT_EQ(rig.Vignette->Color, kPower);
  const PulseTrace second = Trace(rig, 0.5f, [](float) {});
  EXPECT_GE(second.Peak, 0.49f);
  // The same one-frame allowance for a shorter pulse: 0.5 over 0.1 s is 5 per second.
  EXPECT_LE(second.Peak, 0.5f + 5.0f * qvtest::TestWorld::kStep);
  EXPECT_GT(second.EndedAfter, 0.0f);
}

struct DurationCase {
  const char* Label;
  float Duration;
};

class PostProcessDurationTest : public ::testing::TestWithParam<DurationCase> {};

// Whatever the duration, the pulse must clear its handle within half a second and leave the
// vignette at 0 and switched off. A handle that stayed set would block later requests.
TEST_P(PostProcessDurationTest, EveryPulseEndsWithFiniteIntensity) {
  ScreenRig rig;
  rig.Effects->PlayVignetteEffect(true, GetParam().Duration);
  const PulseTrace trace = Trace(rig, 0.5f, [](float) {});
  EXPECT_TRUE(trace.AllFinite);
  EXPECT_GT(trace.EndedAfter, 0.0f) << "the handle clears";
  EXPECT_FLOAT_EQ(rig.Vignette->Intensity(), 0.0f);
  EXPECT_FALSE(rig.Vignette->Enabled);
}

// Zero and NaN would spoil a plain time over duration ratio, and a comparison with NaN is false,
// so a loop waiting for such a time might not end. The last case is a valid pulse of about one
// frame.
INSTANTIATE_TEST_SUITE_P(Durations, PostProcessDurationTest,
                         ::testing::Values(DurationCase{"Zero", 0.0f}, DurationCase{"Negative", -1.0f},
                                           DurationCase{"NotANumber", std::nanf("")},
                                           DurationCase{"OneFrame", 1.0f / 60.0f}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// With no vignette to draw on, the handle must still be set and then cleared, because it alone
// decides whether the next request is taken.
TEST(PostProcessEffectsTest, AProfileWithoutAVignetteStillEndsItsPulse) {
  ScreenRig rig(false, false);
  EXPECT_EQ(rig.Effects->PPVignette, nullptr);
  rig.Effects->PlayVignetteEffect(true, 0.2f);
  EXPECT_TRUE(rig.Effects->VignetteCoroutineHandle);
  rig.tw.AdvanceSeconds(0.4);
  EXPECT_FALSE(rig.Effects->VignetteCoroutineHandle);
}

TEST(PostProcessEffectsTest, TheLensDistortionPulsesOnItsOwnHandle) {
  ScreenRig rig;
  auto* lens = rig.Profile->GetSetting<engine::LensDistortion>();
  // The rig switches off just the vignette, so the lens is switched off here for the later check
  // to mean something.
  lens->Enabled = false;
  rig.Effects->EnableEffect({PPE::PPEffectEnum::LENS_DIST, 0.2f, 0.2f, 40.0f});
  rig.Effects->PlayVignetteEffect(true, 0.2f);
  EXPECT_TRUE(rig.Effects->GetCoroutineHandler(PPE::PPEffectEnum::LENS_DIST));
  EXPECT_TRUE(rig.Effects->GetCoroutineHandler(PPE::PPEffectEnum::VIGNETTE)) << "the two effects run side by side";
  float peak = 0.0f;
  // Eighteen frames carry the lens past its peak but not to its end, which is why it is still
  // enabled below.
  for (int i = 0; i < 18; ++i) {
    rig.tw.Step();
    peak = std::max(peak, lens->Intensity());
  }
  // The peak is sampled once a frame, so it may be missed or overshot slightly; a tenth of 40 is
  // allowed.
  EXPECT_NEAR(peak, 40.0f, 4.0f);
  EXPECT_TRUE(lens->Enabled);
  rig.tw.AdvanceSeconds(0.4);
  EXPECT_FALSE(rig.Effects->GetCoroutineHandler(PPE::PPEffectEnum::LENS_DIST));
  EXPECT_FLOAT_EQ(lens->Intensity(), 0.0f);
  EXPECT_FALSE(lens->Enabled);
}

// The pulse of one second is cut off after a single frame. Deactivation has to clear the handle
// too, since a leftover one would make the next request look like a second request during a pulse.
TEST(PostProcessEffectsTest, DeactivatingTheObjectDropsTheRunningPulse) {
  ScreenRig rig;
  rig.Effects->PlayVignetteEffect(true, 1.0f);
  rig.tw.Step();
  rig.Effects->Owner().SetActive(false);
  EXPECT_FALSE(rig.Effects->VignetteCoroutineHandle);
  rig.Effects->Owner().SetActive(true);
  rig.Effects->PlayVignetteEffect(false, 0.2f);
  EXPECT_TRUE(rig.Effects->VignetteCoroutineHandle) << "a new pulse is not blocked by the stopped one";
  EXPECT_EQ(rig.Effects->CurrentVignetteColor, kPower);
}

struct HurtCase {
  const char* Label;
  int UID;
  int Delta;
  bool bPulses;
};

class HurtVignetteTest : public ::testing::TestWithParam<HurtCase> {};

// Uses a full combat rig and never hands the effects to the pawn, so the health change has to find
// the component in the world by itself. It has no profile here, and the handle still tells whether
// a pulse began.
TEST_P(HurtVignetteTest, OnlyTheHumanPlayersHurtPulsesTheScreen) {
  qvtest::CombatRig rig;
  engine::GameObject* go = engine::GameObject::Create("PostProcessing");
  auto* effects = go->AddComponent<PPE>();
  QV::CombatPawn* pawn = rig.Spawn(GetParam().UID, GetParam().UID, {0.0f, 0.0f, 0.0f});
  rig.tw.Step();
  // From 50 a hit of 10 leaves 40, so the pawn is hurt without dying.
  pawn->Health->HP = 50;
  pawn->Health->DeltaHP(GetParam().Delta, 7);
  EXPECT_EQ(static_cast<bool>(effects->VignetteCoroutineHandle), GetParam().bPulses);
  if (GetParam().bPulses) {
    EXPECT_EQ(effects->CurrentVignetteColor, effects->PPVignetteHurtColor);
  }
}

// UID 0 is the human player. The second case changes the sign of the delta and the third the UID,
// so each shows one condition that withholds the pulse.
INSTANTIATE_TEST_SUITE_P(Hits, HurtVignetteTest,
                         ::testing::Values(HurtCase{"PlayerHurt", 0, -10, true}, HurtCase{"PlayerHealed", 0, 10, false},
                                           HurtCase{"OpponentHurt", 1, -10, false}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// Disabling the newer component hands the role back to the older one. Destroying that one leaves
// null, although the other still exists, because it is inactive.
TEST(PostProcessEffectsTest, ActiveIsTheLastEnabledOfTheWorld) {
  qvtest::TestWorld tw;
  EXPECT_EQ(PPE::Active(), nullptr);
  auto* first = engine::GameObject::Create("A")->AddComponent<PPE>();
  auto* second = engine::GameObject::Create("B")->AddComponent<PPE>();
  EXPECT_EQ(PPE::Active(), second);
  second->Owner().SetActive(false);
  EXPECT_EQ(PPE::Active(), first);
  engine::DestroyImmediate(&first->Owner());
  EXPECT_EQ(PPE::Active(), nullptr);
}

}  // namespace
