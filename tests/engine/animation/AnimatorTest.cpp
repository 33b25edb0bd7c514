/*
 * Drives an engine Animator through a small chest controller and checks which events fire, when
 * states change and what reaches the log. The fixture puts the Animator and a Listener on one
 * object in a test world, and the Listener turns received events into strings for the tests to
 * compare. Time moves either through world frames or by calling Advance directly with chosen
 * steps. The fixture sets the controller before the test body runs, so a test starts in the Open
 * state at time zero unless it calls Play.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using engine::AnimatorParameterType;
using engine::GameObject;
using testing::ElementsAre;

namespace {

// The chest of a loot box: opens once (events at its start, middle and end), then idles in a loop
// that ticks at a quarter of each half-second pass.
std::shared_ptr<AnimatorController> ChestController() {
  auto c = std::make_shared<AnimatorController>();
  c->Name = "Chest";
  // Stage starts at 2, which already meets the "Greater 1" condition of the Blow transition. A
  // test that wants Burst to wait must first lower Stage to 1.
  c->AddParameter("bMoving", AnimatorParameterType::Bool)
      .AddParameter("Speed", AnimatorParameterType::Float, 1.5f)
      .AddParameter("Stage", AnimatorParameterType::Int, 2.0f)
      .AddParameter("Burst", AnimatorParameterType::Trigger);
  c->AddState("Open",
              AnimationClip::Make("Chest_Open", 1.0f, false,
                                  {{0.0f, "OnOpenStart"}, {0.5f, "OnLid", 0.5f, 7, "lid"}, {1.0f, "OnOpenEnd"}}));
  c->AddState("Idle", AnimationClip::Make("Chest_Idle", 0.5f, true, {{0.25f, "OnTick"}}));
  c->AddState("Walk", AnimationClip::Make("Chest_Walk", 0.8f, true));
  c->AddState("Blow", AnimationClip::Make("Chest_Blow", 0.3f));
  // No conditions, just an exit time of one full pass: the one-second Open clip hands over to Idle
  // once its state time reaches 1.0.
  c->AddTransition("Open", "Idle", {}, true, 1.0f);
  c->AddTransition("Idle", "Walk", {{"bMoving", AnimatorConditionMode::If}});
  c->AddTransition("Walk", "Idle", {{"bMoving", AnimatorConditionMode::IfNot}});
  // An empty source name makes this a transition from whatever state is current. Both conditions
  // have to hold before it is taken.
  c->AddTransition("", "Blow", {{"Burst", AnimatorConditionMode::If}, {"Stage", AnimatorConditionMode::Greater, 1.0f}});
  return c;
}

// Records "<event>@<state time>" for every event it receives.
struct Listener : engine::Component {
  std::vector<std::string> Heard;
  std::vector<AnimationEvent> Events;
  void Listen(Animator& animator, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      // The listener is passed as the handlers' owner, which is what RemoveEventHandlers and the
      // destruction of a component go by. The name is captured by value because the handler
      // outlives the loop and the caller's list.
      animator.AddEventHandler(name, this, [this, &animator, name](const AnimationEvent& e) {
        char time[32];
        // StateTime inside a handler is the time after the step, not the event's own time: an
        // event at 0.0 met by a first step of 0.1 is recorded as "@0.10". Two decimals hide the
        // rounding of summed float steps.
        std::snprintf(time, sizeof time, "%.2f", animator.StateTime());
        Heard.push_back(name + "@" + time);
        Events.push_back(e);
      });
    }
  }
};

class AnimatorTest : public testing::Test {
 protected:
  AnimatorTest() {
    GameObject* go = GameObject::Create("Chest");
    animator_ = go->AddComponent<Animator>();
    EXPECT_TRUE(animator_->SetController(ChestController()));
    // Added after the controller is set, yet still in time for OnOpenStart, since the event at
    // time zero fires with the first step.
    listener_ = go->AddComponent<Listener>();
    listener_->Listen(*animator_, {"OnOpenStart", "OnLid", "OnOpenEnd", "OnTick"});
  }
  int Heard(const std::string& prefix) const {
    int n = 0;
    // The "@" in the searched text ends the event name, so a name that merely begins with the same
    // letters is not counted. rfind from position 0 matches at the start of the string or not at
    // all.
    for (const std::string& h : listener_->Heard) n += h.rfind(prefix + "@", 0) == 0 ? 1 : 0;
    return n;
  }

  qvtest::TestWorld world_;
  Animator* animator_ = nullptr;
  Listener* listener_ = nullptr;
};

TEST_F(AnimatorTest, EventsFireOnTheFrameTheirTimeIsReached) {
  EXPECT_EQ(animator_->CurrentStateName(), "Open");
  world_.StepFrames(5, 0.1f);  // state time 0.5: the lid event is at exactly 0.5
  EXPECT_THAT(listener_->Heard, ElementsAre("OnOpenStart@0.10", "OnLid@0.50"));
  EXPECT_FLOAT_EQ(listener_->Events[1].FloatParameter, 0.5f);
  EXPECT_EQ(listener_->Events[1].IntParameter, 7);
  EXPECT_EQ(listener_->Events[1].StringParameter, "lid");
  // Frames 6 to 11. The tenth brings the state time to 1.0, firing OnOpenEnd before the move to
  // Idle; what remains is too short to reach Idle's tick at 0.25, so no OnTick is heard.
  world_.StepFrames(6, 0.1f);
  EXPECT_THAT(listener_->Heard, ElementsAre("OnOpenStart@0.10", "OnLid@0.50", "OnOpenEnd@1.00"));
  EXPECT_EQ(animator_->CurrentStateName(), "Idle") << "the exit-time transition follows the clip's end";
}

struct StepCase {
  const char* Name;
  const char* State;
  // Seconds handed to Advance one by one, without world frames in between.
  std::vector<float> Steps;
  const char* Event;
  int Expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.Name; }

class AnimatorSteps : public AnimatorTest, public testing::WithParamInterface<StepCase> {};

TEST_P(AnimatorSteps, EachEventFiresOncePerPassWhateverTheStepSizes) {
  const StepCase c = GetParam();
  animator_->Play(c.State);
  for (float step : c.Steps) animator_->Advance(step);
  EXPECT_EQ(Heard(c.Event), c.Expected) << testing::PrintToString(listener_->Heard);
}

// The loop cases use the half-second Idle clip with its tick at 0.25. Ten steps of 0.1 make 1.0 s,
// two passes, so ticks at 0.25 and 0.75. Steps of 0.25 land exactly on those two times, and the
// step that starts on a tick must not fire it again. One step of 3.0 s crosses six passes and
// fires six times. 5000 s would be 10000 passes, but the expected count stops at 1000.
INSTANTIATE_TEST_SUITE_P(
    Passes, AnimatorSteps,
    testing::Values(
        StepCase{"SmallStepsOnce",
                 "Open",
                 {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
                 "OnOpenEnd",
                 1},
        StepCase{"OneBigStepOnce", "Open", {25.0f}, "OnLid", 1},
        StepCase{"EndStepThenMore", "Open", {0.5f, 0.5f, 0.5f, 0.5f}, "OnOpenEnd", 1},
        StepCase{"StartEventOnce", "Open", {0.5f, 0.5f, 0.5f}, "OnOpenStart", 1},
        StepCase{"LoopSmallSteps", "Idle", {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, "OnTick", 2},
        StepCase{"LoopLandingOnTheEvent", "Idle", {0.25f, 0.25f, 0.25f, 0.25f}, "OnTick", 2},
        StepCase{"LoopOneStepOfSixPasses", "Idle", {3.0f}, "OnTick", 6},
        StepCase{"LoopManyPassesCapped", "Idle", {5000.0f}, "OnTick", 1000}),
    [](const testing::TestParamInfo<StepCase>& p) { return std::string(p.param.Name); });

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroSpeedHoldsIt) {
  animator_->SetSpeed(2.0f);
  world_.StepFrames(3, 0.1f);
  EXPECT_EQ(Heard("OnLid"), 1) << "0.3 s at double speed is past 0.5";
  animator_->SetSpeed(0.0f);
  const double held = animator_->StateTime();
  world_.StepFrames(10, 0.1f);
  EXPECT_EQ(animator_->StateTime(), held);
  // A negative speed is stored as zero, so time cannot run backwards.
  animator_->SetSpeed(-4.0f);
  EXPECT_EQ(animator_->Speed(), 0.0f);
}

TEST_F(AnimatorTest, ScaledTimeByDefaultUnscaledWhenAsked) {
  animator_->Play("Idle");
  engine::Time::SetTimeScale(0.0f);
  world_.StepFrames(10, 0.1f);
  EXPECT_EQ(animator_->StateTime(), 0.0);
  animator_->Mode = Animator::UpdateMode::UnscaledTime;
  world_.StepFrames(10, 0.1f);
  // Ten unscaled frames of 0.1 s give 1.0 although the clip lasts 0.5 s: the state time of a loop
  // keeps growing and is not wrapped at the end of a pass.
  EXPECT_NEAR(animator_->StateTime(), 1.0, 1e-5);
}

TEST_F(AnimatorTest, LoopingNormalisedTimeCountsPasses) {
  // Starting at 0.6 of the half-second clip means 0.3 s in. One more second gives 1.3 s, or 2.6
  // passes, and crosses the ticks at 0.75 and 1.25 but not the one at 0.25.
  animator_->Play("Idle", 0.6f);
  EXPECT_NEAR(animator_->NormalizedTime(), 0.6, 1e-6);
  animator_->Advance(1.0f);
  EXPECT_NEAR(animator_->NormalizedTime(), 2.6, 1e-6);
  EXPECT_EQ(Heard("OnTick"), 2) << "the first pass began past its tick";
}

TEST_F(AnimatorTest, AHandlerThatChangesStateDropsTheRestOfTheStep) {
  // A second handler for the same name and owner is added beside the recording one, so OnLid is
  // still counted. The 1.5 s left of the step after the lid event are not carried into Walk, whose
  // time stays 0.0.
  animator_->AddEventHandler("OnLid", listener_, [this](const AnimationEvent&) { animator_->Play("Walk"); });
  animator_->Advance(2.0f);
  EXPECT_EQ(Heard("OnLid"), 1);
  EXPECT_EQ(Heard("OnOpenEnd"), 0);
  EXPECT_EQ(animator_->CurrentStateName(), "Walk");
  EXPECT_EQ(animator_->StateTime(), 0.0);
}

TEST_F(AnimatorTest, AHandlerMayDestroyTheObjectMidStep) {
  animator_->AddEventHandler("OnOpenStart", listener_,
                             [this](const AnimationEvent&) { engine::DestroyImmediate(&animator_->Owner()); });
  // The Ref turns false once the object is gone, which a raw pointer could not show. The listener
  // is read before the next frame, while the object still exists.
  engine::Ref<GameObject> chest(&animator_->Owner());
  animator_->Advance(2.0f);
  EXPECT_TRUE(chest) << "kept until the frame's end, as code of it is still running";
  EXPECT_EQ(Heard("OnLid"), 0) << "the rest of the step is dropped";
  world_.StepFrames(1);
  EXPECT_FALSE(chest);
}

TEST_F(AnimatorTest, HandlersBelongToComponentsOfTheSameObject) {
  auto* stranger = GameObject::Create("Stranger")->AddComponent<Listener>();
  stranger->Listen(*animator_, {"OnTick"});
  EXPECT_EQ(world_.Log().Count("must be a component of the animator's object", engine::LogLevel::Warning), 1);

  auto* second = animator_->Owner().AddComponent<Listener>();
  second->Listen(*animator_, {"OnLid"});
  animator_->Advance(0.6f);
  EXPECT_EQ(Heard("OnLid"), 1);
  EXPECT_EQ(second->Heard.size(), 1u) << "every receiver of the name hears it";
  // Destroying a component takes its handlers with it. Play on the state already current restarts
  // it from zero, so the second 0.6 s passes the lid event again for the remaining listener.
  engine::DestroyImmediate(second);
  animator_->Play("Open");
  animator_->Advance(0.6f);
  EXPECT_EQ(Heard("OnLid"), 2);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsReportedOnce) {
  animator_->RemoveEventHandlers(listener_);
  animator_->Play("Idle");
  // Two seconds of Idle cross the tick four times, yet the log holds one entry.
  animator_->Advance(2.0f);
  EXPECT_EQ(world_.Log().Count("AnimationEvent 'OnTick' on clip 'Chest_Idle' has no receiver"), 1);
}

TEST_F(AnimatorTest, ParametersAreTypedAndReachableByNameOrId) {
  EXPECT_FLOAT_EQ(animator_->GetFloat("Speed"), 1.5f) << "defaults from the controller";
  EXPECT_EQ(animator_->GetInteger("Stage"), 2);
  const int moving = Animator::StringToHash("bMoving");
  animator_->SetBool(moving, true);
  EXPECT_TRUE(animator_->GetBool("bMoving"));
  animator_->SetFloat("Speed", 3.0f);
  EXPECT_FLOAT_EQ(animator_->GetFloat(Animator::StringToHash("Speed")), 3.0f);

  // Both wrong calls are made twice to show that the warning comes once per parameter. Speed keeps
  // its 3.0, and setting a missing parameter does not create it.
  animator_->SetBool("Speed", true);
  animator_->SetBool("Speed", true);
  animator_->SetInteger("Missing", 1);
  animator_->SetInteger("Missing", 1);
  EXPECT_EQ(world_.Log().Count("Animator parameter 'Speed' is a float", engine::LogLevel::Warning), 1);
  EXPECT_EQ(world_.Log().Count("Animator parameter 'Missing' does not exist", engine::LogLevel::Warning), 1);
  EXPECT_FLOAT_EQ(animator_->GetFloat("Speed"), 3.0f);
  EXPECT_FALSE(animator_->HasParameter("Missing"));
}

TEST_F(AnimatorTest, TransitionsFollowTheParametersAndConsumeTriggers) {
  animator_->Play("Idle");
  animator_->SetBool("bMoving", true);
  world_.StepFrames(1);
  EXPECT_EQ(animator_->CurrentStateName(), "Walk");
  animator_->SetBool("bMoving", false);
  world_.StepFrames(1);
  EXPECT_EQ(animator_->CurrentStateName(), "Idle");

  // "Greater" is strict: a Stage of 1 does not exceed the threshold of 1, so the trigger stays set
  // until Stage becomes 5.
  animator_->SetInteger("Stage", 1);
  animator_->SetTrigger("Burst");
  world_.StepFrames(1);
  EXPECT_EQ(animator_->CurrentStateName(), "Idle") << "every condition must hold";
  EXPECT_TRUE(animator_->GetBool("Burst")) << "a trigger waits until a transition uses it";
  animator_->SetInteger("Stage", 5);
  world_.StepFrames(1);
  EXPECT_EQ(animator_->CurrentStateName(), "Blow") << "from any state";
  EXPECT_FALSE(animator_->GetBool("Burst"));
  world_.StepFrames(3);
  EXPECT_EQ(animator_->CurrentStateName(), "Blow") << "no transition back to itself";
}

TEST_F(AnimatorTest, DeactivationResetsButDisablingOnlyPauses) {
  animator_->Play("Idle");
  animator_->SetFloat("Speed", 9.0f);
  animator_->SetEnabled(false);
  world_.StepFrames(10);
  EXPECT_EQ(animator_->StateTime(), 0.0);
  animator_->SetEnabled(true);
  EXPECT_EQ(animator_->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(animator_->GetFloat("Speed"), 9.0f);

  // Deactivating the object returns the animator to its first state and the parameters to the
  // controller's defaults, unlike disabling the component above. KeepStateOnDisable below turns
  // off the return to the first state.
  animator_->Owner().SetActive(false);
  animator_->Owner().SetActive(true);
  EXPECT_EQ(animator_->CurrentStateName(), "Open");
  EXPECT_FLOAT_EQ(animator_->GetFloat("Speed"), 1.5f);

  animator_->KeepStateOnDisable = true;
  animator_->Play("Walk");
  animator_->Owner().SetActive(false);
  animator_->Owner().SetActive(true);
  EXPECT_EQ(animator_->CurrentStateName(), "Walk");
}

TEST_F(AnimatorTest, UnknownStatesAndBrokenControllersAreRefused) {
  animator_->Play("Dance");
  EXPECT_EQ(world_.Log().Count("state 'Dance' could not be found", engine::LogLevel::Warning), 1);
  EXPECT_EQ(animator_->CurrentStateName(), "Open");

  // A fresh controller is built and damaged, so the one in use is untouched. SetController refuses
  // the whole of it for one bad transition target.
  auto broken = ChestController();
  broken->AddTransition("Idle", "Nowhere", {{"bMoving", AnimatorConditionMode::If}});
  EXPECT_FALSE(animator_->SetController(broken));
  EXPECT_EQ(world_.Log().Count("transition to unknown state 'Nowhere'", engine::LogLevel::Error), 1);
  EXPECT_EQ(animator_->Controller()->Name, "Chest") << "the old controller stays";

  Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  bare->SetBool("bMoving", true);
  // Without a controller the state name is empty, and asking for it adds no second log entry to
  // the one from SetBool.
  EXPECT_EQ(bare->CurrentStateName(), "");
  EXPECT_EQ(world_.Log().Count("Animator has no controller"), 1);
}

}  // namespace
