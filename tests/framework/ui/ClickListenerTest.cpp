/*
 * Clicks on plain images, which have no button, and counts the events raised by the single-click
 * and double-click listeners. The UI driver supplies pointer input at screen positions, and
 * stepping the world moves the clock that the double-click wait is measured on. The table test
 * gives each case a world of its own, while the other tests use the fixture's.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/ui/ClickListener.h"
#include "framework/ui/DoubleClickListener.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

class ClickListenerTest : public testing::Test {
 protected:
  // A 300 x 300 image (no button) at the screen's centre.
  GameObject* MakeTarget(const char* name) {
    GameObject* go = engine::UI::CreateElement(name, canvas);
    engine::RectTransform::Of(*go).SetSizeDelta({300.0f, 300.0f});
    go->AddComponent<engine::Image>();
    return go;
  }

  qvtest::TestWorld tw;
  engine::UiDriver ui{tw.World()};
  GameObject* canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
  const glm::vec2 centre{960.0f, 540.0f};
};

TEST_F(ClickListenerTest, EveryClickOnItsObjectRaisesTheEvent) {
  auto* listener = MakeTarget("Hero")->AddComponent<HBPlugin::ClickListener>();
  int clicks = 0;
  listener->EventOnClick.Add(listener, "count", [&] { ++clicks; });
  ui.Click(centre);
  ui.Click(centre);
  EXPECT_EQ(clicks, 2);
  // The target spans 810 to 1110 across and 390 to 690 up, so this point is well outside it. The
  // drag below starts on the target and lets go at that same point.
  ui.Click({50.0f, 50.0f});
  ui.Drag(centre, {50.0f, 50.0f});
  EXPECT_EQ(clicks, 2) << "a click elsewhere, or a press released elsewhere, is not one";
}

TEST_F(ClickListenerTest, TwoClicksWithinTheDelayMakeADoubleClickAndUseBothUp) {
  // Clicks holds the click times in seconds from the start of the case, in ascending order;
  // Doubles is the number of events expected by the end.
  struct Case {
    const char* What;
    std::vector<double> Clicks;
    int Doubles;
  };
  // In {0.0, 0.6, 0.9} the click at 0.6 is too late to pair with 0.0 but counts as a new first
  // click, so 0.9 completes a pair 0.3 s later.
  const Case cases[] = {
      {"0.3 s apart", {0.0, 0.3}, 1},
      {"0.6 s apart", {0.0, 0.6}, 0},
      {"a third right after starts a new count", {0.0, 0.3, 0.35}, 1},
      {"and a fourth completes it", {0.0, 0.3, 0.35, 0.5}, 2},
      {"a late second click reopens the wait for a third", {0.0, 0.6, 0.9}, 1},
      {"slow clicks never do", {0.0, 0.6, 1.2, 1.8}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A new world for each case, so that a first click left waiting by one case cannot pair with
    // the next.
    qvtest::TestWorld world;
    engine::UiDriver driver{world.World()};
    GameObject* root = &engine::UI::CreateCanvas("Canvas")->Owner();
    GameObject* go = engine::UI::CreateElement("Hero", root);
    engine::RectTransform::Of(*go).SetSizeDelta({300.0f, 300.0f});
    go->AddComponent<engine::Image>();
    auto* listener = go->AddComponent<HBPlugin::DoubleClickListener>();
    int doubles = 0;
    listener->EventDoubleClick.Add(listener, "count", [&] { ++doubles; });
    world.Step();
    const double start = world.World().Clock().Time;
    // Steps until the clock reaches each click time. The margin of 1e-6 absorbs rounding in the
    // summed frame times, which could otherwise cost an extra frame.
    for (double at : c.Clicks) {
      while (world.World().Clock().Time < start + at - 1e-6) world.Step();
      driver.Click(centre);
    }
    EXPECT_EQ(doubles, c.Doubles);
  }
}

TEST_F(ClickListenerTest, TheDoubleClickWaitRunsOnGameTime) {
  auto* listener = MakeTarget("Hero")->AddComponent<HBPlugin::DoubleClickListener>();
  int doubles = 0;
  listener->EventDoubleClick.Add(listener, "count", [&] { ++doubles; });
  tw.Step();
  ui.Click(centre);
  // At half speed the 0.8 s below count as 0.4 s. Measured in real time they would exceed the
  // wait, as 0.6 s already does in the table above.
  engine::Time::SetTimeScale(0.5f);
  tw.AdvanceSeconds(0.8);  // 0.4 s of game time
  ui.Click(centre);
  EXPECT_EQ(doubles, 1);
}

}  // namespace
