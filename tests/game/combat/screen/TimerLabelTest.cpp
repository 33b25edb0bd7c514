/*
 * Runs the countdown label in a test world and checks which texts it shows, when they appear and
 * when its coroutine handle clears. Tests call BeginPlay, then step frames directly or through
 * Watch, which turns the run into a list of texts with times. BeginPlay writes the first number at
 * once and the coroutine writes the later ones, so a restart reuses the running coroutine and
 * keeps its second marks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/combat/screen/TimerLabel.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

struct LabelRig {
  qvtest::TestWorld tw;
  engine::Text* Text = nullptr;
  QV::TimerLabel* Timer = nullptr;

  LabelRig() {
    engine::GameObject* go = engine::GameObject::Create("Timer");
    Text = go->AddComponent<engine::Text>();
    Timer = go->AddComponent<QV::TimerLabel>();
  }

  /// Every text shown over `seconds`, with the second it first showed.
  std::vector<std::pair<std::string, float>> Watch(float seconds) {
    std::vector<std::pair<std::string, float>> shown;
    // The number written by BeginPlay is there before any step, so it is recorded at 0.
    if (!Text->GetText().empty()) shown.emplace_back(Text->GetText(), 0.0f);
    for (float t = 0.0f; t < seconds; t += qvtest::TestWorld::kStep) {
      tw.Step();
      // Repeats are folded into one entry. The time is the one before the step, so entries come
      // out one frame early, within the tests' tolerance.
      if (shown.empty() || shown.back().first != Text->GetText()) shown.emplace_back(Text->GetText(), t);
    }
    return shown;
  }
};

struct CountCase {
  const char* Label;
  int From;
  std::vector<std::string> Shown;
};

class TimerLabelCountTest : public ::testing::TestWithParam<CountCase> {};

// Starting at 3 shows 3, 2 and 1 at 0, 1 and 2 s, and no 0. A start of 0 or below shows that
// number and counts no further. Watching for 5 s would expose extra texts.
TEST_P(TimerLabelCountTest, CountsDownOneASecondAndKeepsItsLastNumber) {
  LabelRig rig;
  rig.Timer->BeginPlay(GetParam().From);
  const auto shown = rig.Watch(5.0f);
  // Asserted first because the loop indexes both lists by the same position.
  ASSERT_EQ(shown.size(), GetParam().Shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].first, GetParam().Shown[i]);
    EXPECT_NEAR(shown[i].second, static_cast<float>(i), 0.05f) << "one second apart";
  }
  EXPECT_FALSE(rig.Timer->TimerCoroutineHandle) << "the countdown ended";
}

INSTANTIATE_TEST_SUITE_P(Counts, TimerLabelCountTest,
                         ::testing::Values(CountCase{"FromThree", 3, {"3", "2", "1"}}, CountCase{"FromOne", 1, {"1"}},
                                           CountCase{"FromZero", 0, {"0"}}, CountCase{"Negative", -2, {"-2"}}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

TEST(TimerLabelTest, ARestartDuringTheCountdownGoesOnFromTheNewValueWithOneCountdown) {
  LabelRig rig;
  rig.Timer->BeginPlay(2);
  rig.tw.AdvanceSeconds(0.5);
  // Kept to show that the restart did not replace the coroutine.
  const engine::RoutineHandle running = rig.Timer->TimerCoroutineHandle;
  rig.Timer->BeginPlay(4);
  EXPECT_EQ(rig.Text->GetText(), "4");
  EXPECT_EQ(rig.Timer->TimerCoroutineHandle, running);
  // The running countdown ticks at its own second marks: 3 at 1 s, 2 at 2 s, 1 at 3 s.
  const auto shown = rig.Watch(4.0f);
  std::vector<std::string> texts;
  for (const auto& s : shown) texts.push_back(s.first);
  EXPECT_EQ(texts, (std::vector<std::string>{"4", "3", "2", "1"}));
  // The restart came 0.5 s into the countdown, so the next mark is 0.5 s away and the last is at
  // 2.5 s. A second coroutine would add its own ticks between them.
  EXPECT_NEAR(shown[1].second, 0.5f, 0.05f);
  EXPECT_NEAR(shown[3].second, 2.5f, 0.05f);
}

TEST(TimerLabelTest, EachCountPunchesTheLabel) {
  LabelRig rig;
  rig.Timer->PunchScale = glm::vec3(0.5f);
  rig.Timer->BeginPlay(2);
  // A few frames in, the punch is under way; the wait after it ends before the tick at 1 s could
  // start another.
  rig.tw.StepFrames(6);
  EXPECT_NE(rig.Text->GetTransform().LocalScale(), glm::vec3(1.0f));
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_EQ(rig.Text->GetTransform().LocalScale(), glm::vec3(1.0f)) << "a punch ends on the start scale";
}

// After 1.2 s the label has gone from 5 to 4. Two more seconds would bring it to 2 if the
// coroutine survived, and a handle left set would make the later BeginPlay count as a restart of
// it.
TEST(TimerLabelTest, DisablingStopsTheCountdown) {
  LabelRig rig;
  rig.Timer->BeginPlay(5);
  rig.tw.AdvanceSeconds(1.2);
  EXPECT_EQ(rig.Text->GetText(), "4");
  rig.Timer->SetEnabled(false);
  EXPECT_FALSE(rig.Timer->TimerCoroutineHandle);
  rig.tw.AdvanceSeconds(2.0);
  EXPECT_EQ(rig.Text->GetText(), "4");
  rig.Timer->SetEnabled(true);
  rig.Timer->BeginPlay(2);
  EXPECT_TRUE(rig.Timer->TimerCoroutineHandle) << "a new countdown can start";
}

}  // namespace
