/*
 * Checks the frame-rate label: its figure, its colour and when it is refreshed. Frames and
 * unscaled seconds add up until the measuring interval is full; the next step then writes frames
 * divided by seconds and resets both counters.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/effects/FPSDisplay.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::FPSDisplay;

class FPSDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    auto* go = engine::GameObject::Create("Fps");
    label = go->AddComponent<engine::Text>();
    fps = go->AddComponent<FPSDisplay>();
    tw.Step();  // it starts and takes its label
    // The starting step may already have been counted, so both counters are cleared to give every
    // test a known zero.
    fps->ElapsedTime = 0.0f;
    fps->FramesCount = 0;
  }

  qvtest::TestWorld tw;
  engine::Text* label = nullptr;
  FPSDisplay* fps = nullptr;
};

TEST_F(FPSDisplayTest, TheFigureIsFramesOverSecondsTruncatedAndColouredBySmoothness) {
  struct Case {
    int Frames;
    float Seconds;
    const char* Text;
    glm::vec4 Colour;
  };
  // The colour boundaries show in the pairs: 25 is smooth but 24 medium, 15 is medium but 14 slow.
  // Fractions are dropped, so 29 frames in 2 s, which is 14.5, shows 14 and counts as slow.
  const Case cases[] = {
      {30, 0.5f, "60 FPS", FPSDisplay::kSmoothColor},
      {11, 0.5f, "22 FPS", FPSDisplay::kMediumColor},
      {7, 0.5f, "14 FPS", FPSDisplay::kSlowColor},
      {25, 1.0f, "25 FPS", FPSDisplay::kSmoothColor},
      {12, 0.5f, "24 FPS", FPSDisplay::kMediumColor},
      {15, 1.0f, "15 FPS", FPSDisplay::kMediumColor},
      {29, 2.0f, "14 FPS", FPSDisplay::kSlowColor},
      // 15 / 0.6 is 24.999998 in single precision, and the figure is truncated.
      {15, 0.6f, "24 FPS", FPSDisplay::kMediumColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    fps->FramesCount = c.Frames;
    fps->ElapsedTime = c.Seconds;
    // Setting the interval to the elapsed time makes it already full, so a single step shows the
    // figure from exactly these values.
    fps->MeasureInterval = c.Seconds;
    tw.Step();
    EXPECT_EQ(label->GetText(), c.Text);
    EXPECT_EQ(label->Color(), c.Colour);
    EXPECT_EQ(fps->FramesCount, 0) << "counting starts again";
    EXPECT_EQ(fps->ElapsedTime, 0.0f);
  }
}

TEST_F(FPSDisplayTest, CountsUnscaledFramesAndTheShowingFrameIsNotCounted) {
  // Eighth-second frames add up exactly: four of them fill the 0.5 s interval.
  tw.World().Clock().TimeScale = 0.0f;
  // Time still accumulates at a time scale of 0, so the counter keeps working while the game is
  // paused.
  tw.StepFrames(4, 0.125f);
  EXPECT_EQ(fps->FramesCount, 4);
  EXPECT_EQ(fps->ElapsedTime, 0.5f);
  EXPECT_TRUE(label->GetText().empty()) << "nothing shown before the interval is full";
  // The fifth frame finds the interval full and shows 4 / 0.5 = 8 without adding itself to the
  // count.
  tw.Step(0.125f);
  EXPECT_EQ(label->GetText(), "8 FPS");
  tw.StepFrames(4, 0.125f);
  tw.Step(0.125f);
  EXPECT_EQ(label->GetText(), "8 FPS") << "five frames per figure, four of them counted";
}

TEST_F(FPSDisplayTest, NoElapsedTimeShowsZeroRatherThanDividingByIt) {
  // A zero interval is full at once, so the figure is computed while the elapsed time is still 0.
  fps->MeasureInterval = 0.0f;
  fps->FramesCount = 5;
  tw.Step();
  EXPECT_EQ(label->GetText(), "0 FPS");
  // The quotient is about 2e39, far beyond an int and even beyond a float, so it has to be limited
  // before conversion.
  EXPECT_EQ(FPSDisplay::FramesPerSecond(2'000'000'000, 1e-30f), INT32_MAX) << "held in range";
}

}  // namespace
