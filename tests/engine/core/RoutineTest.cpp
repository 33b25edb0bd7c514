/*
 * Checks when routines (coroutines owned by a component) start, resume and end. Runner's routines
 * record a label and frame number at each step, and the tests compare those lists after stepping
 * the world by hand, while RoutineCount shows whether anything is still alive. StartRoutine runs
 * the body up to its first wait within the call, and later steps come from StepFrames. The
 * remaining tests cover what ends a routine early, waiting on a pollable object, and delayed calls
 * by name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using testing::ElementsAre;

namespace {

// Routines record "<label>@<frame>" at each step, so the frame a wait ends on is visible.
struct Runner : engine::Component {
  std::vector<std::string> steps;

  void Mark(const std::string& label) { steps.push_back(label + "@" + std::to_string(engine::Time::FrameCount())); }

  // With a count of 2 started on frame 0 this marks begin@0, frame@1, frame@2 and end@2. The end
  // shares a frame with the last wait because nothing suspends between them.
  Routine Frames(int count) {
    Mark("begin");
    for (int i = 0; i < count; ++i) {
      co_await NextFrame{};
      Mark("frame");
    }
    Mark("end");
  }
  Routine Seconds(float s) {
    co_await WaitSeconds{s};
    Mark("scaled");
  }
  Routine RealSeconds(float s) {
    co_await WaitRealSeconds{s};
    Mark("real");
  }
  // The flag is read again through the pointer on later frames, so it must outlive the wait.
  Routine Until(const bool* flag) {
    co_await engine::WaitUntil{[flag] { return *flag; }};
    Mark("until");
  }
  Routine Child() {
    Mark("child-begin");
    co_await NextFrame{};
    co_await NextFrame{};
    Mark("child-end");
  }
  Routine Instant() {
    Mark("instant");
    co_return;
  }
  // Covers both kinds of nested wait: Child suspends for two frames, while Instant finishes in its
  // first step and so must not cost the parent a frame.
  Routine Parent() {
    Mark("parent-begin");
    co_await Child();
    Mark("parent-after-child");
    co_await Instant();
    Mark("parent-end");
  }
  Routine DeactivateSelf() {
    Mark("before");
    // Deactivating the owner stops this routine while it is running. The code up to the next
    // co_await still runs, so "same-step" is recorded and "never" is not.
    Owner().SetActive(false);
    Mark("same-step");
    co_await NextFrame{};
    Mark("never");
  }
  Routine Throws() {
    // Waiting first means the exception is thrown during a frame step and not inside StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }
};

// Has no base class and no awaiter members; IsDone() is all it offers, and that is enough for
// co_await inside a Routine.
struct Polled {
  bool done = false;
  bool IsDone() const { return done; }
};

struct Awaiter : engine::Component {
  Polled* handle = nullptr;
  // Stays at -1 until the wait ends, which keeps "not resumed" distinct from frame 0.
  int resumedAt = -1;
  Routine Wait() {
    co_await *handle;
    resumedAt = static_cast<int>(engine::Time::FrameCount());
  }
};

class RoutineTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  // Must be declared after tw: members are initialized in declaration order, and Create needs a
  // world to put the object in.
  Runner* runner = GameObject::Create("R")->AddComponent<Runner>();
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnceThenOneStepPerFrame) {
  runner->StartRoutine(runner->Frames(2));
  EXPECT_THAT(runner->steps, ElementsAre("begin@0"));
  tw.StepFrames(3);
  EXPECT_THAT(runner->steps, ElementsAre("begin@0", "frame@1", "frame@2", "end@2"));
  EXPECT_EQ(tw.World().RoutineCount(), 0u);
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
  engine::Time::SetTimeScale(0.5f);
  runner->StartRoutine(runner->Seconds(1.0f));
  runner->StartRoutine(runner->RealSeconds(1.0f));
  // A frame is 1/60 s, so 60 frames make one real second but only half a second at scale 0.5. The
  // scaled wait therefore needs 120 frames.
  tw.StepFrames(60);
  EXPECT_THAT(runner->steps, ElementsAre("real@60"));
  tw.StepFrames(60);
  EXPECT_THAT(runner->steps, ElementsAre("real@60", "scaled@120"));
}

TEST_F(RoutineTest, ConditionIsCheckedFromTheNextFrame) {
  bool flag = true;
  runner->StartRoutine(runner->Until(&flag));
  EXPECT_TRUE(runner->steps.empty()) << "a true condition still waits for a later frame";
  tw.StepFrames(1);
  EXPECT_THAT(runner->steps, ElementsAre("until@1"));

  flag = false;
  runner->steps.clear();
  runner->StartRoutine(runner->Until(&flag));
  // These are frames 2 to 6, all with a false flag. The flag is then set and the wait ends on
  // frame 7.
  tw.StepFrames(5);
  EXPECT_TRUE(runner->steps.empty());
  flag = true;
  tw.StepFrames(1);
  EXPECT_THAT(runner->steps, ElementsAre("until@7"));
}

TEST_F(RoutineTest, NestedRoutineIsAwaitedAndAFinishedOneDoesNotWait) {
  runner->StartRoutine(runner->Parent());
  EXPECT_THAT(runner->steps, ElementsAre("parent-begin@0", "child-begin@0"));
  tw.StepFrames(4);
  // The child ends on frame 2 and its parent goes on one frame later. Instant then runs inside the
  // parent's own step, so the last three entries share frame 3.
  EXPECT_THAT(runner->steps, ElementsAre("parent-begin@0", "child-begin@0", "child-end@2", "parent-after-child@3",
                                         "instant@3", "parent-end@3"));
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  RoutineHandle a = runner->StartRoutine(runner->Frames(5));
  runner->StartRoutine(runner->Frames(5));
  runner->StopRoutine(a);
  EXPECT_FALSE(a) << "stopping clears the caller's handle";
  // Only the routine behind the handle is gone; the second one, started from the same function,
  // still counts.
  EXPECT_EQ(tw.World().RoutineCount(), 1u);
  runner->StopAllRoutines();
  EXPECT_EQ(tw.World().RoutineCount(), 0u);
  tw.StepFrames(2);
  EXPECT_THAT(runner->steps, ElementsAre("begin@0", "begin@0"));
}

TEST_F(RoutineTest, StoppingAParentStopsTheChildItAwaits) {
  RoutineHandle parent = runner->StartRoutine(runner->Parent());
  // A nested routine counts as one of its own: the parent and the child it is waiting for.
  EXPECT_EQ(tw.World().RoutineCount(), 2u);
  runner->StopRoutine(parent);
  EXPECT_EQ(tw.World().RoutineCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutineAfterTheCurrentStep) {
  runner->StartRoutine(runner->DeactivateSelf());
  EXPECT_THAT(runner->steps, ElementsAre("before@0", "same-step@0"));
  // Reactivating before any frame has passed shows that the stop took effect at deactivation and
  // is not decided by the active state at the next step.
  runner->Owner().SetActive(true);
  tw.StepFrames(3);
  EXPECT_THAT(runner->steps, ElementsAre("before@0", "same-step@0"));
  EXPECT_EQ(tw.World().RoutineCount(), 0u);
}

TEST_F(RoutineTest, DeactivationFromOutsideStopsAndStartOnInactiveIsRefused) {
  runner->StartRoutine(runner->Frames(3));
  runner->Owner().SetActive(false);
  EXPECT_EQ(tw.World().RoutineCount(), 0u);
  // Calling Frames only creates the coroutine. Its body does not begin until StartRoutine accepts
  // it, so the refused one leaves no second "begin@0" in the list below.
  RoutineHandle refused = runner->StartRoutine(runner->Frames(1));
  EXPECT_FALSE(refused);
  EXPECT_TRUE(tw.Log().Contains("Routine not started"));
  runner->Owner().SetActive(true);
  tw.StepFrames(3);
  EXPECT_THAT(runner->steps, ElementsAre("begin@0")) << "a stopped routine does not come back on reactivation";
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
  runner->StartRoutine(runner->Frames(1));
  // Unlike deactivating the object, disabling the component leaves its routines running to their
  // end.
  runner->SetEnabled(false);
  tw.StepFrames(1);
  EXPECT_THAT(runner->steps, ElementsAre("begin@0", "frame@1", "end@1"));
}

TEST_F(RoutineTest, DestroyEndsRoutinesAndAFailureIsLogged) {
  runner->StartRoutine(runner->Throws());
  // The exception does not escape StepFrames. It is logged with its what() text and the routine is
  // removed.
  tw.StepFrames(1);
  EXPECT_TRUE(tw.Log().Contains("Routine failed: boom"));
  EXPECT_EQ(tw.World().RoutineCount(), 0u);

  runner->StartRoutine(runner->Frames(10));
  engine::Destroy(&runner->Owner());
  tw.StepFrames(1);
  EXPECT_EQ(tw.World().RoutineCount(), 0u);
}

TEST_F(RoutineTest, APolledHandleResumesTheFrameItIsDone) {
  Polled handle;
  Awaiter* awaiter = GameObject::Create("W")->AddComponent<Awaiter>();
  awaiter->handle = &handle;
  awaiter->StartRoutine(awaiter->Wait());
  tw.StepFrames(3);
  EXPECT_EQ(awaiter->resumedAt, -1);
  // The routine sees this change, so it watches the awaited object itself and not a copy. Frames 1
  // to 3 found it not done, and frame 4 resumes.
  handle.done = true;
  tw.StepFrames(1);
  EXPECT_EQ(awaiter->resumedAt, 4);
}

TEST_F(RoutineTest, DelayedCallsByNameWithCancel) {
  int a = 0, b = 0, r = 0;
  // The callbacks hold references to locals of this test, so none may be left pending when it
  // returns. That is why the repeating call is cancelled and the last one ends with its component.
  runner->Invoke("A", 0.5f, [&] { ++a; });
  runner->Invoke("B", 0.5f, [&] { ++b; });
  runner->InvokeRepeating("R", 0.0f, 0.25f, [&] { ++r; });
  EXPECT_TRUE(runner->IsInvoking("A"));
  runner->CancelInvoke("B");
  EXPECT_FALSE(runner->IsInvoking("B"));
  tw.AdvanceSeconds(1.0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(r, 5) << "at 0, 0.25, 0.5, 0.75 and 1.0";
  EXPECT_FALSE(runner->IsInvoking("A"));
  // The one-shot A has been used up, but the repeating R stays pending until cancelled, so the
  // question without a name is still true.
  EXPECT_TRUE(runner->IsInvoking());
  runner->CancelInvoke();
  EXPECT_FALSE(runner->IsInvoking());

  runner->Invoke("late", 1.0f, [&] { ++a; });
  engine::DestroyImmediate(&runner->Owner());
  tw.AdvanceSeconds(2.0);
  EXPECT_EQ(a, 1) << "a delayed call ends with its component";
}

}  // namespace
