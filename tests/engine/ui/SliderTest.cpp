/*
 * Checks the way from a number to what a slider shows: the value is clamped to the limits, rounded
 * if whole numbers are asked for, reported if it changed, and shown by the fill's rectangle or its
 * fill amount. A pointer comes in from the other end, its x along the fill area becoming the
 * value. The recorded changes tell a real change from a call that left the value as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDriver.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::MakeRect;

class SliderTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  GameObject* canvas = MakeCanvas();
  // A 400 x 40 bar centred on the screen with a fill area inset 10 on each side.
  GameObject* bar = MakeImage("Bar", canvas, {400.0f, 40.0f});
  GameObject* area = MakeRect("FillArea", bar, {380.0f, 40.0f});
  GameObject* fill = MakeImage("Fill", area, {0.0f, 0.0f});
  Slider* slider = bar->AddComponent<Slider>();
  std::vector<float> changes;

  void SetUp() override {
    RectTransform::Of(*fill).SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    slider->SetFillRect(&RectTransform::Of(*fill));
    slider->OnValueChanged.Add(slider, "record", [this](float v) { changes.push_back(v); });
  }
};

TEST_F(SliderTest, ValuesAreClampedRoundedAndReportedOnlyWhenTheyChange) {
  struct Case {
    const char* What;
    float Min, Max;
    bool Whole;
    float Set;
    float Expected;
  };
  const Case cases[] = {
      {"inside", 0, 10, false, 2.5f, 2.5f},
      {"below", 0, 10, false, -3.0f, 0.0f},
      {"above", 0, 10, false, 12.0f, 10.0f},
      {"infinite", 0, 10, false, INFINITY, 10.0f},
      {"whole numbers round", 0, 10, true, 3.6f, 4.0f},
      {"whole numbers round halves to even", 0, 10, true, 2.5f, 2.0f},
      {"crossed limits: the minimum wins below it", 5, 1, false, 0.0f, 5.0f},
      {"crossed limits: the maximum above the minimum", 5, 1, false, 7.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The limits are opened wide first, so that those of the case before, which may be crossed,
    // have no say while the new ones go in. The list is cleared afterwards because new limits can
    // report a change too.
    slider->SetValueWithoutNotify(0.0f);
    slider->SetMinValue(-1000.0f);
    slider->SetMaxValue(1000.0f);
    slider->SetWholeNumbers(c.Whole);
    slider->SetMinValue(c.Min);
    slider->SetMaxValue(c.Max);
    slider->SetValueWithoutNotify(c.Min);
    // The start value is read back because it may be clamped: with the limits 5 and 1 a start of 5
    // is above the maximum and becomes 1. Setting 0 then gives 5, one change, while setting 7
    // gives 1, no change.
    const float before = slider->Value();
    changes.clear();
    slider->SetValue(c.Set);
    EXPECT_FLOAT_EQ(slider->Value(), c.Expected);
    const bool moved = c.Expected != before;
    EXPECT_EQ(changes.size(), moved ? 1u : 0u);
    slider->SetValue(c.Set);
    EXPECT_EQ(changes.size(), moved ? 1u : 0u) << "setting the same value again is no change";
  }
  changes.clear();
  slider->SetValue(std::nanf(""));
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(std::isnan(slider->Value()));
}

TEST_F(SliderTest, NewLimitsPullTheValueInAndSaySo) {
  slider->SetMaxValue(100.0f);
  slider->SetValue(80.0f);
  changes.clear();
  slider->SetMaxValue(50.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 50.0f);
  // The minimum now lies above the maximum of 50. The value of 50 is below the minimum, so it is
  // raised to 60 and a second change is reported.
  slider->SetMinValue(60.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 60.0f);
  EXPECT_EQ(changes, (std::vector<float>{50.0f, 60.0f}));
  // The maximum has to go up before the minimum comes down. The other way round, 60 would be above
  // a maximum of 50 and be pulled back to it.
  slider->SetMaxValue(200.0f);
  slider->SetMinValue(0.0f);
  EXPECT_FLOAT_EQ(slider->Value(), 60.0f) << "wider limits leave the value alone";
  EXPECT_EQ(changes.size(), 2u);
}

TEST_F(SliderTest, TheFillShowsTheNormalisedValue) {
  slider->SetMinValue(10.0f);
  slider->SetMaxValue(20.0f);
  slider->SetValue(13.0f);
  // (13 - 10) / (20 - 10) = 0.3, so the fill is 114 wide from the area's left edge. From right to
  // left it starts at 770 + 266 = 1036.
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.3f);
  const Rect shown = RectTransform::Of(*fill).GetWorldRect();
  EXPECT_NEAR(shown.Min.x, 770.0f, 1e-3f);
  EXPECT_NEAR(shown.Size.x, 380.0f * 0.3f, 1e-3f);

  slider->SetDirection(Slider::Direction::RightToLeft);
  EXPECT_NEAR(RectTransform::Of(*fill).GetWorldRect().Min.x, 770.0f + 380.0f * 0.7f, 1e-3f);

  auto* image = fill->GetComponent<Image>();
  image->SetType(Image::Type::Filled);
  slider->SetValue(15.0f);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f) << "a filled image shows the value by its fill";

  slider->SetFillColor({0.0f, 0.949f, 0.0f, 1.0f});
  EXPECT_EQ(image->Color(), glm::vec4(0.0f, 0.949f, 0.0f, 1.0f));
  EXPECT_EQ(slider->FillColor(), image->Color());
}

TEST_F(SliderTest, APersonSetsTheValueByPressingAndDraggingWhileItIsInteractable) {
  UiDriver ui(tw.World());
  slider->SetMaxValue(100.0f);
  const float left = 770.0f;
  // 95 into the 380 of the fill area is a quarter. Measured along the whole bar the same point
  // would be 105 / 400, or 26.25, so this pins down which rectangle counts.
  ui.PointerDown({left + 380.0f * 0.25f, 540.0f});
  EXPECT_NEAR(slider->Value(), 25.0f, 1e-3f);
  ui.PointerMove({left + 380.0f * 0.6f, 545.0f});
  EXPECT_NEAR(slider->Value(), 60.0f, 1e-3f);
  ui.PointerMove({left + 500.0f, 545.0f});
  EXPECT_FLOAT_EQ(slider->Value(), 100.0f) << "dragging past the end stops at the maximum";
  ui.PointerUp({left + 500.0f, 545.0f});

  bar->AddComponent<CanvasGroup>()->SetInteractable(false);
  ui.PointerDown({left + 10.0f, 540.0f});
  ui.PointerUp({left + 10.0f, 540.0f});
  EXPECT_FLOAT_EQ(slider->Value(), 100.0f);
}

}  // namespace
}  // namespace engine
