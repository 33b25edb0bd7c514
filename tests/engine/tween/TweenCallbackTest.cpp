/*
 * Checks when a tween's callbacks fire, how often, and what they may do to the tween that runs
 * them. Most cases attach the fixture's recorders, step the world by hand and compare the journal
 * with the expected names, so a missing, extra or misplaced call fails. The journal and the
 * tweened value belong to the fixture and are shared within a case; a loop over several rows has
 * to clear the journal before the part it measures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "TweenFixture.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace engine::tweentest {
namespace {

using Journal = std::vector<std::string>;

TEST_F(TweenTest, CallbacksRunInTheirOrder) {
  // Unscaled time, so that frames longer than the longest scaled step count in full.
  Tween t = FloatTween(0.0f, 1.0f, 1.0f).SetLoops(2).SetDelay(0.5f).SetUpdate(true);
  Record(t);
  const struct {
    double advance;
    Journal expected;
  } frames[] = {
      {0.25, {}},                                     // waiting out the delay
      {0.5, {"start", "update"}},                     // 0.25 s in
      {0.75, {"update", "step"}},                     // first loop ends
      {0.5, {"update"}},                              // 1.5 s in
      {0.5, {"update", "step", "complete", "kill"}},  // the end
      {0.5, {}},                                      // nothing after death
  };
  for (const auto& f : frames) {
    journal.clear();
    // Advance and step are equal, so each row is one single frame and a name listed once ran once
    // in it. Less the 0.5 s delay, the rows end at 0.25, 1.0, 1.5 and 2.0 s of play.
    Run(f.advance, static_cast<float>(f.advance));
    EXPECT_EQ(journal, f.expected) << "after " << f.advance;
  }
}

TEST_F(TweenTest, StepCompleteRunsOnceForAStepCrossingSeveralLoops) {
  Tween t = FloatTween(0.0f, 1.0f, 0.0625f).SetLoops(-1);
  Record(t);
  tw.Step(0.25f);  // four loop ends in one step
  // The step callback reports that loops ended, not how many. A listener that needs the number
  // reads CompletedLoops().
  EXPECT_EQ(journal, (Journal{"start", "update", "step"}));
  EXPECT_EQ(t.CompletedLoops(), 4);
}

TEST_F(TweenTest, KillingOrCompletingByHandle) {
  const struct {
    bool complete;
    float expectedValue;
    Journal expected;
  } cases[] = {
      {false, 0.5f, {"kill"}},
      {true, 1.0f, {"update", "step", "complete", "kill"}},
  };
  for (const auto& c : cases) {
    Tween t = FloatTween(0.0f, 1.0f, 1.0f);
    Record(t);
    Run(0.5);
    // Drops the start and the updates of the first half second, leaving what the kill itself
    // causes.
    journal.clear();
    t.Kill(c.complete);
    EXPECT_FLOAT_EQ(value, c.expectedValue);
    EXPECT_EQ(journal, c.expected);
    EXPECT_FALSE(t.IsActive());
    t.Kill();  // a second kill finds nothing
    EXPECT_EQ(journal, c.expected);
  }
}

// Three yoyo loops run 2 to 6, back to 2 and to 6 again, so completion lands on 6; an even count
// would land on 2.
TEST_F(TweenTest, CompletingATweenStillInItsDelayPlaysItWhole) {
  Tween t = FloatTween(2.0f, 6.0f, 1.0f).SetDelay(3.0f).SetLoops(3, LoopType::Yoyo);
  Record(t);
  EXPECT_TRUE(t.Complete());
  EXPECT_FLOAT_EQ(value, 6.0f);
  EXPECT_EQ(journal, (Journal{"start", "update", "step", "complete", "kill"}));
}

TEST_F(TweenTest, ATweenKilledByItsOwnCallbackStopsThere) {
  Tween t = FloatTween(0.0f, 1.0f, 1.0f);
  t.OnUpdate([&] {
     journal.push_back("update");
     // Reached on the 32nd frame of 1/64 s. The update is noted before the kill, which leaves
     // "kill" as the last entry.
     if (value >= 0.5f) t.Kill();
   })
      .OnComplete(Note("complete"))
      .OnKill(Note("kill"));
  Run(0.5);
  EXPECT_EQ(journal.back(), "kill");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "kill"), 1);
  const size_t entries = journal.size();
  Run(1.0);
  EXPECT_EQ(journal.size(), entries);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, CompletingFromTheTweensOwnCallbackIsRefused) {
  Tween t = FloatTween(0.0f, 1.0f, 1.0f);
  // Starts out true, so a false below also proves that the callback ran.
  bool completed = true;
  t.OnStart([&] { completed = t.Complete(); });
  Run(0.25);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(tw.Log().Count("own callback", LogLevel::Warning), 1);
}

TEST_F(TweenTest, ACallbackMayReplaceItself) {
  Tween t = FloatTween(0.0f, 1.0f, 1.0f);
  int first = 0;
  int second = 0;
  t.OnUpdate([&] {
    ++first;
    t.OnUpdate([&] { ++second; });
  });
  // Four frames: the first runs the outer callback, which swaps itself out, and the other three
  // run the inner one.
  Run(0.0625);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
}

TEST_F(TweenTest, AnExceptionFromACallbackEndsThatTweenOnly) {
  Tween failing = FloatTween(0.0f, 1.0f, 1.0f).OnUpdate([] { throw std::runtime_error("no such sprite"); });
  float other = 0.0f;
  Tween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  EXPECT_FALSE(failing.IsActive());
  EXPECT_FLOAT_EQ(other, 0.5f);
  // One entry, although 32 frames were run: the tween ended at its first throw and did not get to
  // throw again.
  EXPECT_EQ(tw.Log().Count("Tween failed: no such sprite", LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine::tweentest
