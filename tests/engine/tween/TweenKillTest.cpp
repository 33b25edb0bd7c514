/*
 * Checks the ways a tween can end before its time: by handle, by target, all at once, or because
 * its target, linked object or scene goes away. Each case starts tweens on one or two objects,
 * runs part of their duration, ends some and then runs on, to show that the ended ones stay still
 * and the others keep moving. The static Tweens calls act on the current world, which matters as
 * soon as a case has two of them.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine::tweentest {
namespace {

// The base class builds its world before these initialisers run, so both objects are created
// inside it. The pointers are plain references; the fixture does not delete the objects.
class TweenKillTest : public TweenTest {
 protected:
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
};

TEST_F(TweenKillTest, KillByTargetTouchesOnlyThatTarget) {
  const struct {
    bool complete;
    glm::vec3 endOfA;
  } cases[] = {{false, {2, 0, 0}}, {true, {4, 0, 0}}};
  for (const auto& c : cases) {
    // Both rows use the same two objects, so the positions left by the previous row are reset
    // before new moves read their start values.
    a->GetTransform().SetLocalPosition({0, 0, 0});
    b->GetTransform().SetLocalPosition({0, 0, 0});
    DOLocalMove(a->GetTransform(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    DOScale(a->GetTransform(), 2.0f, 1.0f);
    DOLocalMove(b->GetTransform(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Run(0.5);
    // The target is the transform's address, which both the move and the scale of A share, hence
    // 2. Halfway, a plain kill leaves x at 2, while completing puts it at 4.
    EXPECT_EQ(Tweens::Kill(&a->GetTransform(), c.complete), 2);
    EXPECT_FALSE(Tweens::IsTweening(a->GetTransform()));
    EXPECT_TRUE(Tweens::IsTweening(b->GetTransform()));
    Run(0.25);
    ExpectVecNear(a->GetTransform().LocalPosition(), c.endOfA);
    ExpectVecNear(b->GetTransform().LocalPosition(), {3, 0, 0});
    EXPECT_EQ(DOKill(b->GetTransform()), 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
  }
}

TEST_F(TweenKillTest, CompleteByTargetLeavesEndlessTweensRunning) {
  DOLocalMoveX(a->GetTransform(), 3.0f, 1.0f);
  DOLocalRotate(a->GetTransform(), {0, 0, 360}, 1.0f, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Incremental);
  // Counts what was completed: the move, but not the rotation, which has no end to jump to.
  EXPECT_EQ(DOComplete(a->GetTransform()), 1);
  EXPECT_FLOAT_EQ(a->GetTransform().LocalPosition().x, 3.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  EXPECT_TRUE(Tweens::IsTweening(a->GetTransform()));
}

TEST_F(TweenKillTest, ATweenDiesWithItsTargetWithoutCallbacks) {
  Tween move = DOLocalMove(a->GetTransform(), {4, 0, 0}, 1.0f);
  Record(move, "move.");
  auto* gauge = b->AddComponent<Gauge>();
  Tween fill = Tween::To(gauge, &Gauge::Value, &Gauge::SetValue, 1.0f, 1.0f);
  Record(fill, "fill.");
  Run(0.25);
  journal.clear();

  DestroyImmediate(a);
  // Destroys the component while its object B lives on: a tween made on a component is bound to
  // that component's life.
  DestroyImmediate(gauge);
  // The handles report the deaths at once, before another frame is stepped.
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fill.IsActive());
  Run(1.0);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // Handles of dead tweens do nothing, killing included.
  move.Kill(true);
  EXPECT_FALSE(move.Complete());
  move.SetLoops(3).OnComplete(Note("late"));
  EXPECT_TRUE(journal.empty());
}

// A tween made from plain accessors has no target to die with; SetLink gives it one. The value
// stays at the 0.25 it had reached.
TEST_F(TweenKillTest, ALinkedTweenDiesWithItsLink) {
  Tween t = FloatTween(0.0f, 1.0f, 1.0f).SetLink(a);
  Record(t);
  Run(0.25);
  journal.clear();
  DestroyImmediate(a);
  Run(0.25);
  EXPECT_TRUE(journal.empty());
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenKillTest, ASceneLoadEndsTheTweensOfItsObjects) {
  tw.World().RegisterScene("Next", [](World&) {});
  DOScale(a->GetTransform(), 3.0f, 1.0f);
  FloatTween(0.0f, 1.0f, 2.0f);  // tied to nothing: goes on
  tw.World().LoadScene("Next");
  Run(0.5);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  // 0.5 s of a 2 s tween: the load neither stopped nor restarted it.
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenKillTest, CountsAndPause) {
  Tween first = FloatTween(0.0f, 1.0f, 1.0f);
  Tween second = DOScale(a->GetTransform(), 2.0f, 1.0f).SetDelay(5.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 2);
  EXPECT_EQ(Tweens::PlayingCount(), 2);
  first.Pause();
  EXPECT_FALSE(first.IsPlaying());
  EXPECT_EQ(Tweens::PlayingCount(), 1);
  EXPECT_TRUE(Tweens::IsTweening(a->GetTransform(), true));  // waiting out its delay is playing
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 0.0f);  // paused: its clock stands still
  first.Play();
  Run(0.25);
  // 0.25 and not 0.75, as the half second spent paused is not made up.
  EXPECT_FLOAT_EQ(value, 0.25f);
  second.Pause();
  EXPECT_TRUE(Tweens::IsTweening(a->GetTransform()));
  EXPECT_FALSE(Tweens::IsTweening(a->GetTransform(), true));
  // Paused tweens count as active, so KillAll() reaches the second one as well.
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenKillTest, CompleteAllFinishesWhatExistsNow) {
  int made = 0;
  FloatTween(0.0f, 5.0f, 10.0f).SetDelay(2.0f).OnComplete([&] {
    ++made;
    Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
  });
  DOScale(a->GetTransform(), 3.0f, 4.0f);
  // The first tween is still in its delay, and completing skips that too. The result leaves out
  // the tween its callback makes.
  EXPECT_EQ(Tweens::CompleteAll(), 2);
  EXPECT_FLOAT_EQ(value, 5.0f);
  ExpectVecNear(a->GetTransform().LocalScale(), {3, 3, 3});
  EXPECT_EQ(made, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the one made meanwhile waits for the next call
  EXPECT_EQ(Tweens::CompleteAll(), 1);
}

TEST_F(TweenKillTest, AKillInsideACallbackReachesOtherTweens) {
  Tween victim = FloatTween(0.0f, 1.0f, 1.0f);
  Record(victim);
  // Calls KillAll() from inside the tween phase, while this very tween is finishing. The victim is
  // a quarter of the way along and is completed to 1 rather than left there.
  DOScale(a->GetTransform(), 2.0f, 0.25f).OnComplete([&] { Tweens::KillAll(true); });
  Run(0.25);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(journal.back(), "kill");
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenKillTest, EachWorldRunsItsOwnTweens) {
  DOScale(a->GetTransform(), 2.0f, 1.0f);
  {
    // Declared before the world, so it outlives the world whose unfinished tween still refers to
    // it.
    float x = 0.0f;
    qvtest::TestWorld other;
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsInstalled(other.World()));
    other.StepFrames(4, kStep);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
  }
  // The inner world became current when it was made, so this one has to be chosen again before the
  // static calls can see its tween.
  tw.World().MakeCurrent();
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Run(1.0);
  ExpectVecNear(a->GetTransform().LocalScale(), {2, 2, 2});
}

}  // namespace
}  // namespace engine::tweentest
