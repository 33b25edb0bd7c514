#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace engine::tweentest {
namespace {

using Journal = std::vector<std::string>;

class SequenceTest : public TweenTest {
 protected:
  /// A linear tween of the shared value to `to` over `duration`, noting its start and end.
  Tween Step(float to, float duration, const std::string& name) {
    return Tween::To([this] { return value; }, [this](float v) { value = v; }, to, duration)
        .SetEase(Ease::Linear)
        .OnStart(Note(name + ".start"))
        .OnComplete(Note(name + ".complete"));
  }
};

TEST_F(SequenceTest, AppendedTweensPlayOneAfterAnotherEachFromWhereTheLastEnded) {
  value = 0.0f;
  Sequence s = Sequence::Create().Append(Step(1.0f, 1.0f, "a")).Append(Step(3.0f, 0.5f, "b"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  const struct {
    double advance;
    float expected;
  } times[] = {{0.5, 0.5f}, {0.5, 1.0f}, {0.25, 2.0f}, {0.25, 3.0f}};
  for (const auto& t : times) {
    Run(t.advance);
    EXPECT_FLOAT_EQ(value, t.expected);
  }
  EXPECT_EQ(journal, (Journal{"a.start", "a.complete", "b.start", "b.complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, OneLargeStepGivesWhatSmallStepsGive) {
  const auto build = [this] {
    Tweens::KillAll();
    value = 0.0f;
    journal.clear();
    return Sequence::Create()
        .Append(Step(1.0f, 0.25f, "a"))
        .AppendCallback(Note("cb"))
        .Append(Step(-1.0f, 0.25f, "b"))
        .Join(Step(-1.0f, 0.125f, "c"))
        .SetUpdate(true);
  };
  build();
  Run(0.3125);
  const float small = value;
  const Journal smallJournal = journal;
  build();
  tw.Step(0.3125f);
  EXPECT_FLOAT_EQ(value, small);
  EXPECT_EQ(journal, smallJournal);
  // b and c both change the value from 0.25 s on; c, placed later, has the last word.
  EXPECT_FLOAT_EQ(small, 1.0f - 2.0f * 0.5f);
}

TEST_F(SequenceTest, JoinInsertAndIntervalsPlaceTweensInTime) {
  float x = 0.0f;
  float y = 0.0f;
  const auto to = [](float& f, float end, float d) {
    return Tween::To([&f] { return f; }, [&f](float v) { f = v; }, end, d).SetEase(Ease::Linear);
  };
  Sequence s = Sequence::Create()
                   .PrependInterval(0.5f)
                   .Append(to(x, 1.0f, 1.0f))
                   .Join(to(y, 2.0f, 0.5f))
                   .AppendInterval(0.25f)
                   .Insert(2.0f, to(x, 0.0f, 0.5f))
                   .Prepend(to(y, -1.0f, 0.25f));
  // -1 for y in [0, 0.25]; the interval to 0.75; x up and y to 2 from 0.75; x down from 2.25.
  EXPECT_FLOAT_EQ(s.Duration(), 2.75f);
  Run(0.25);
  EXPECT_FLOAT_EQ(y, -1.0f);
  EXPECT_FLOAT_EQ(x, 0.0f);
  Run(0.75);  // 1.0 s
  EXPECT_FLOAT_EQ(x, 0.25f);
  EXPECT_FLOAT_EQ(y, -1.0f + 3.0f * 0.5f);
  Run(1.5);  // 2.5 s
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 2.0f);
}

TEST_F(SequenceTest, CallbacksRunInTimelineOrderWithTheTweensAroundThem) {
  value = 0.0f;
  Sequence s = Sequence::Create()
                   .InsertCallback(0.0f, Note("at0"))
                   .Append(Step(1.0f, 0.5f, "a"))
                   .AppendCallback([this] { journal.push_back("cb@" + std::to_string(value)); })
                   .InsertCallback(0.25f, Note("at0.25"))
                   .Append(Step(0.0f, 0.5f, "b"));
  s.OnComplete(Note("seq.complete")).OnKill(Note("seq.kill"));
  tw.Step(kStep);
  EXPECT_EQ(journal, (Journal{"at0", "a.start"}));
  Run(1.0);
  EXPECT_EQ(journal, (Journal{"at0", "a.start", "at0.25", "a.complete", "cb@1.000000", "b.start", "b.complete",
                              "seq.complete", "seq.kill"}));
}

TEST_F(SequenceTest, RestartLoopsRewindTheChildrenAndRepeatTheCallbacks) {
  value = 0.0f;
  int calls = 0;
  Sequence s = Sequence::Create().Append(Step(1.0f, 0.5f, "a")).Append(Step(2.0f, 0.5f, "b")).InsertCallback(0.0f, [&] {
    ++calls;
  });
  s.SetLoops(3);
  Run(0.75);
  EXPECT_FLOAT_EQ(value, 1.5f);
  Run(0.25);  // the second loop begins: b goes back to its start, then a to its own
  EXPECT_FLOAT_EQ(value, 0.0f);
  Run(0.25);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_EQ(calls, 2);
  Run(2.0);
  EXPECT_FLOAT_EQ(value, 2.0f);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(s.IsActive());
  // Each child starts once; start values stay those read the first time.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a.start"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.complete"), 3);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackward) {
  value = 0.0f;
  Sequence s = Sequence::Create().Append(Step(1.0f, 0.5f, "a")).Append(Step(3.0f, 0.5f, "b"));
  s.SetLoops(2, LoopType::Yoyo);
  Run(1.25);  // a quarter of a second back from the end: inside b
  EXPECT_FLOAT_EQ(value, 2.0f);
  Run(0.5);  // b is back at its start, a on its way back
  EXPECT_FLOAT_EQ(value, 0.5f);
  Run(0.25);
  EXPECT_FLOAT_EQ(value, 0.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AnEasedSequenceWarpsItsTimeline) {
  value = 0.0f;
  Sequence s = Sequence::Create().Append(Step(4.0f, 1.0f, "a"));
  s.SetEase(Ease::InQuad);
  Run(0.5);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(SequenceTest, ASequenceIsFixedOnceItStarts) {
  value = 0.0f;
  Sequence s = Sequence::Create().Append(Step(1.0f, 1.0f, "a"));
  Tween late = Step(5.0f, 1.0f, "late");
  Run(0.25);
  s.Append(late).AppendInterval(3.0f).AppendCallback(Note("late.cb"));
  EXPECT_EQ(tw.Log().Count("it has started", LogLevel::Warning), 3);
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  // A tween that has started already cannot join a new sequence either.
  Sequence other = Sequence::Create().Append(late);
  EXPECT_EQ(tw.Log().Count("already started", LogLevel::Warning), 1);
  EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
}

TEST_F(SequenceTest, ChildrenBelongToTheSequence) {
  value = 0.0f;
  Tween child = Step(1.0f, 1.0f, "a").SetDelay(0.5f).SetUpdate(true);
  Sequence s = Sequence::Create().Append(child);
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);  // the delay became part of the child's place
  EXPECT_TRUE(child.IsNested());
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  child.Kill();
  EXPECT_FALSE(child.Complete());
  child.SetLoops(4);
  EXPECT_EQ(tw.Log().Count("controlled by the sequence", LogLevel::Warning), 2);
  EXPECT_EQ(tw.Log().Count("cannot change", LogLevel::Warning), 1);
  // A tween can sit in one sequence only.
  Sequence::Create().Append(child);
  EXPECT_EQ(tw.Log().Count("already belongs", LogLevel::Warning), 1);
  // The child's time mode is the sequence's: scaled, so nothing moves at time scale 0.
  Time::SetTimeScale(0.0f);
  Run(1.0);
  EXPECT_FLOAT_EQ(value, 0.0f);
  Time::SetTimeScale(1.0f);
  Run(1.0);
  EXPECT_FLOAT_EQ(value, 0.5f);
  EXPECT_EQ(Tweens::Complete(nullptr), 0);
  EXPECT_EQ(Tweens::CompleteAll(), 1);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_FALSE(child.IsActive());
}

TEST_F(SequenceTest, AChildWhoseTargetDiesDropsOutAndTheRestPlaysOn) {
  GameObject* icon = GameObject::Create("Icon");
  value = 0.0f;
  Sequence s = Sequence::Create()
                   .Append(DOLocalMoveX(icon->GetTransform(), 5.0f, 0.5f).OnComplete(Note("move.complete")))
                   .Join(Step(1.0f, 1.0f, "a"));
  Run(0.25);
  DestroyImmediate(icon);
  Run(1.0);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(journal, (Journal{"a.start", "a.complete"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AButtonReleaseSequencePlaysAtTimeScaleZero) {
  // Up to 1.1 times the start scale in 0.18 s, back in 0.12 s, on unscaled time.
  GameObject* button = GameObject::Create("Button");
  Transform& t = button->GetTransform();
  Sequence s = Sequence::Create().Append(DOScale(t, 1.1f, 0.18f)).Append(DOScale(t, 1.0f, 0.12f));
  s.SetUpdate(true);
  Time::SetTimeScale(0.0f);
  bool peaked = false;
  s.OnUpdate([&] { peaked = peaked || t.LocalScale().x > 1.09f; });
  EXPECT_TRUE(tw.StepUntil([&] { return !s.IsActive(); }, 40));
  EXPECT_TRUE(peaked);
  ExpectVecNear(t.LocalScale(), {1, 1, 1}, 0.0f);
}

}  // namespace
}  // namespace engine::tweentest
