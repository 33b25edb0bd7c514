/*
 * Drives a real test world through frames to check how input policies are asked and how what they
 * feed reaches the game. The fixture's Input-phase system shares the process-wide Input state with
 * the policies: it plays the script, asks the world's feeder, then takes the frame. That order
 * decides whose value a frame shows. A separate case ties the feeder and its policies to the life
 * of their world.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputFeeder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

/// A policy that runs a function each frame and notes when it was asked.
class LambdaPolicy : public IInputPolicy {
 public:
  explicit LambdaPolicy(std::function<void(double)> fn) : fn_(std::move(fn)) {}
  void FeedFrame(double timeSeconds) override {
    times.push_back(timeSeconds);
    fn_(timeSeconds);
  }
  // Gets one entry per call, so its size tells how often the policy was asked.
  std::vector<double> times;

 private:
  std::function<void(double)> fn_;
};

/// The runner's Input phase: the script, then the feeder, then the frame's input is taken.
class InputFeederTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  InputScriptPlayer script;

  void SetUp() override {
    tw.World().AddSystem(FramePhase::Input, [this] {
      const double now = tw.World().Clock().UnscaledTime;
      script.ApplyUntil(now);
      InputFeeder::Of(tw.World()).FeedFrame(now);
      // Must come last: events fed after it would wait for the next frame, and a policy's key
      // would show one frame late.
      Input::BeginFrame();
    });
  }
};

TEST_F(InputFeederTest, WhatAPolicyFeedsIsSeenInTheSameFrame) {
  auto policy = std::make_shared<LambdaPolicy>([](double) { Input::PressKey(KeyCode::Space); });
  InputFeeder::Of(tw.World()).Add(policy);
  tw.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  ASSERT_EQ(policy->times.size(), 1u);
  EXPECT_DOUBLE_EQ(policy->times[0], tw.World().Clock().UnscaledTime) << "asked with the run's time";
}

TEST_F(InputFeederTest, PoliciesFeedAfterTheScriptInTheOrderAdded) {
  // Both lines are due at time 0, so the first step already applies them.
  InputScriptResult parsed = InputScript::Parse("0 joystick 1 0\n0 key W down\n");
  ASSERT_TRUE(parsed);
  script = InputScriptPlayer(parsed.TakeScript());
  std::vector<std::string> order;
  InputFeeder& feeder = InputFeeder::Of(tw.World());
  feeder.Add(std::make_shared<LambdaPolicy>([&](double) {
    order.push_back("first");
    Input::SetJoystick({0.0f, 0.5f});
  }));
  feeder.Add(std::make_shared<LambdaPolicy>([&](double) { order.push_back("second"); }));
  tw.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Input::JoystickAxis(), glm::vec2(0.0f, 0.5f)) << "the policy's value counts over the script's";
  EXPECT_TRUE(Input::GetKey(KeyCode::W)) << "the script's keys still arrive";
}

TEST_F(InputFeederTest, APolicyRemovedWhileFeedingIsNotAskedAgain) {
  InputFeeder& feeder = InputFeeder::Of(tw.World());
  int secondId = 0;
  int secondAsked = 0;
  // secondId is captured by reference and is filled in by the Add below; the removal runs during
  // the first step, before the second policy's turn.
  auto first = std::make_shared<LambdaPolicy>([&](double) { feeder.Remove(secondId); });
  auto second = std::make_shared<LambdaPolicy>([&](double) { ++secondAsked; });
  const int firstId = feeder.Add(first);
  secondId = feeder.Add(second);
  EXPECT_NE(firstId, secondId);
  // A null policy gets id 0 and is not counted.
  EXPECT_EQ(feeder.Add(nullptr), 0);
  tw.StepFrames(3);
  EXPECT_EQ(secondAsked, 0);
  EXPECT_EQ(first->times.size(), 3u);
  feeder.Remove(firstId);
  // Removing an id that is not registered changes nothing.
  feeder.Remove(12345);
  tw.Step();
  EXPECT_EQ(first->times.size(), 3u);
  EXPECT_EQ(feeder.PolicyCount(), 0u);
}

TEST(InputFeederLifeTest, TheFeederEndsWithItsWorld) {
  // Watches without owning. The local shared_ptr ends with the block, so expiry afterwards proves
  // the feeder let go too.
  std::weak_ptr<LambdaPolicy> watch;
  {
    qvtest::TestWorld tw;
    auto policy = std::make_shared<LambdaPolicy>([](double) {});
    watch = policy;
    InputFeeder::Of(tw.World()).Add(policy);
    EXPECT_EQ(InputFeeder::Find(tw.World()), &InputFeeder::Of(tw.World()));
  }
  EXPECT_TRUE(watch.expired()) << "its policies go with it";
  qvtest::TestWorld next;
  EXPECT_EQ(InputFeeder::Find(next.World()), nullptr) << "a new world starts without one";
}

}  // namespace
}  // namespace engine
