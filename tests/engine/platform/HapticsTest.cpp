/*
 * Checks haptics at two levels: the recording fake alone, and the process-wide slot in Platform
 * from which callers get their service. The fake keeps the strength of what it is asked to pulse
 * while enabled and drops the rest. The Platform tests install a fake, pulse through the accessor
 * and read the outcome from the fake, so they share global state that their fixture resets.
 */
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/Platform.h"

namespace engine {
namespace {

using Strength = IHaptics::HapticStrength;

TEST(HapticsTest, RecordsPulsesInOrderWhileEnabled) {
  FakeHaptics haptics;
  EXPECT_TRUE(haptics.Enabled());
  haptics.Pulse(Strength::Light);
  haptics.Pulse(Strength::Heavy);
  haptics.Pulse(Strength::Medium);
  EXPECT_EQ(haptics.Pulses(), (std::vector<Strength>{Strength::Light, Strength::Heavy, Strength::Medium}));
  haptics.ClearPulses();
  EXPECT_TRUE(haptics.Pulses().empty());
}

TEST(HapticsTest, DisabledServiceDropsPulsesAndResumesWhenEnabled) {
  FakeHaptics haptics;
  haptics.SetEnabled(false);
  EXPECT_FALSE(haptics.Enabled());
  haptics.Pulse(Strength::Heavy);
  EXPECT_TRUE(haptics.Pulses().empty());
  haptics.SetEnabled(true);
  haptics.Pulse(Strength::Light);
  EXPECT_EQ(haptics.Pulses(), std::vector<Strength>{Strength::Light});  // nothing was queued
}

class PlatformHapticsTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a fake never leaks into the next test through
  // the global slot.
  void TearDown() override { Platform::SetHaptics(nullptr); }
};

TEST_F(PlatformHapticsTest, AlwaysHandsOutAServiceAndNullRestoresTheDesktopOne) {
  ASSERT_NE(Platform::Haptics(), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<DesktopHaptics>(Platform::Haptics()), nullptr);

  auto fake = std::make_shared<FakeHaptics>();
  Platform::SetHaptics(fake);
  Platform::Haptics()->Pulse(Strength::Medium);
  EXPECT_EQ(fake->Pulses(), std::vector<Strength>{Strength::Medium});

  Platform::SetHaptics(nullptr);
  const std::shared_ptr<IHaptics> restored = Platform::Haptics();
  ASSERT_NE(restored, nullptr);
  EXPECT_NE(restored, fake);
  EXPECT_TRUE(restored->Enabled());
}

TEST_F(PlatformHapticsTest, ServiceReplacedWhileHeldStaysUsable) {
  auto first = std::make_shared<FakeHaptics>();
  Platform::SetHaptics(first);
  const std::shared_ptr<IHaptics> held = Platform::Haptics();
  // With the test's own pointer gone and the slot refilled below, held keeps the first fake alive.
  // A raw pointer taken from the slot could dangle at the Pulse call.
  first.reset();
  Platform::SetHaptics(std::make_shared<FakeHaptics>());
  held->Pulse(Strength::Light);  // still alive through the caller's pointer
  EXPECT_EQ(std::dynamic_pointer_cast<FakeHaptics>(held)->Pulses().size(), 1u);
}

}  // namespace
}  // namespace engine
