/*
 * Checks two helpers that depend on game time, in a test world whose clock is advanced by hand. A
 * fake haptics device records the pulses that the static VibroController lets through, and Ticker
 * records the frame number of each tick, so timing is compared exactly and without real waiting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "framework/utils/VibroController.h"
#include "framework/utils/WithTickingRoutine.h"
#include "support/TestWorld.h"

using HBPlugin::VibroController;
using Strength = engine::IHaptics::HapticStrength;

namespace {

class VibroControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The controller is static, so without a reset the last pulse of one test could throttle the
    // first pulse of the next.
    VibroController::Reset();
    engine::Platform::SetHaptics(haptics);
  }
  void TearDown() override { engine::Platform::SetHaptics(nullptr); }
  qvtest::TestWorld tw;
  std::shared_ptr<engine::FakeHaptics> haptics = std::make_shared<engine::FakeHaptics>();
};

TEST_F(VibroControllerTest, PulsesAreThrottledToOnePerQuarterSecond) {
  tw.AdvanceSeconds(1.0, 0.1f);
  VibroController::Vibrate(VibroController::EVibroPower::MEDIUM);
  tw.AdvanceSeconds(0.2, 0.1f);
  // Dropped, as it comes 0.2 s after the pulse at 1.0 s. It does not restart the wait: the call at
  // 1.3 s counts 0.3 s from the first pulse and passes.
  VibroController::Vibrate(VibroController::EVibroPower::HEAVY);
  tw.AdvanceSeconds(0.1, 0.1f);
  VibroController::Vibrate(VibroController::EVibroPower::LIGHT);
  EXPECT_THAT(haptics->Pulses(), testing::ElementsAre(Strength::Medium, Strength::Light));
}

TEST_F(VibroControllerTest, NothingInTheFirstQuarterSecondAndScaledTimeCounts) {
  VibroController::Vibrate(VibroController::EVibroPower::LIGHT);
  EXPECT_TRUE(haptics->Pulses().empty());
  engine::Time::SetTimeScale(0.5f);
  tw.AdvanceSeconds(0.4, 0.1f);  // 0.2 s of game time
  VibroController::Vibrate(VibroController::EVibroPower::LIGHT);
  EXPECT_TRUE(haptics->Pulses().empty());
  // Another 0.2 s at half speed adds 0.1 s, so game time reaches 0.3 s and passes the quarter
  // second.
  tw.AdvanceSeconds(0.2, 0.1f);
  VibroController::Vibrate(VibroController::EVibroPower::LIGHT);
  EXPECT_EQ(haptics->Pulses().size(), 1u);
}

TEST_F(VibroControllerTest, SwitchedOffHapticsPlayNothing) {
  haptics->SetEnabled(false);
  tw.AdvanceSeconds(1.0, 0.1f);
  VibroController::Vibrate(VibroController::EVibroPower::HEAVY);
  EXPECT_TRUE(haptics->Pulses().empty());
}

struct Ticker : HBPlugin::WithTickingRoutine {
  std::vector<int> at;
  void TickRoutine() override { at.push_back(static_cast<int>(engine::Time::FrameCount())); }
};

TEST(WithTickingRoutineTest, FirstTickAfterTheDelayThenEveryInterval) {
  qvtest::TestWorld tw;
  auto* t = engine::GameObject::Create("T")->AddComponent<Ticker>();
  t->TickDeltaTimeInSec = 0.5f;
  t->ToggleTickRoutine(true, 1.0f);
  tw.AdvanceSeconds(2.0, 0.1f);
  // At 0.1 s per frame the delay of 1.0 s ends at frame 10, and the interval of 0.5 s adds five
  // frames each time.
  EXPECT_THAT(t->at, testing::ElementsAre(10, 15, 20));
  t->ToggleTickRoutine(false, 0.0f);
  tw.AdvanceSeconds(1.0, 0.1f);
  EXPECT_EQ(t->at.size(), 3u);
  EXPECT_FALSE(t->IsTicking());
}

TEST(WithTickingRoutineTest, SecondStartIsRefusedButARestartAfterDeactivationWorks) {
  qvtest::TestWorld tw;
  auto* t = engine::GameObject::Create("T")->AddComponent<Ticker>();
  t->ToggleTickRoutine(true, 0.0f);
  t->ToggleTickRoutine(true, 0.0f);
  EXPECT_EQ(tw.Log().Count("Coroutine is already running!"), 1);
  // Deactivating the owner ends the routine, and activating it again does not bring it back; the
  // caller has to start it anew. The unchanged log count below shows that this start is accepted.
  t->Owner().SetActive(false);
  t->Owner().SetActive(true);
  EXPECT_FALSE(t->IsTicking());
  t->ToggleTickRoutine(true, 0.0f);
  EXPECT_EQ(tw.Log().Count("Coroutine is already running!"), 1);
  EXPECT_TRUE(t->IsTicking());
}

}  // namespace
