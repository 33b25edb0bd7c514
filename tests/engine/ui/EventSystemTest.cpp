/*
 * Checks how pointer presses, moves and releases turn into UI events: which of several overlapping
 * elements is hit, who handles a press, and when a click, a drag or a hover results. UiDriver
 * moves the pointer, and recorder components write lines such as "Button.Down" to one shared
 * journal, so the order of events across objects is checked too. The last test takes the other way
 * in: it sets the pointer on Input and runs frames until the event system has read it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PointerRecorder.h"
#include "UiTestScene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeButton;
using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::MakeRect;
using testing::ElementsAre;

constexpr glm::vec2 kCentre{960.0f, 540.0f};

class EventSystemTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  UiDriver ui{tw.World()};
  qvtest::Journal journal = qvtest::MakeJournal();
  GameObject* canvas = MakeCanvas();
};

TEST_F(EventSystemTest, LaterSiblingsAndHigherCanvasesAreHitFirst) {
  GameObject* back = MakeImage("Back", canvas, {400.0f, 400.0f});
  GameObject* front = MakeImage("Front", canvas, {100.0f, 100.0f});
  EXPECT_EQ(ui.TopmostAt(kCentre), "Canvas/Front");
  EXPECT_EQ(ui.TopmostAt(kCentre + glm::vec2(150.0f, 0.0f)), "Canvas/Back") << "outside the front image";
  front->SetAsFirstSibling();
  EXPECT_EQ(ui.TopmostAt(kCentre), "Canvas/Back");

  GameObject* overlay = MakeCanvas("Overlay", 1);
  // First in the hierarchy, so sibling order alone would put it behind; only the sorting order can
  // explain the hit.
  overlay->SetAsFirstSibling();
  MakeImage("Toast", overlay, {50.0f, 50.0f});
  EXPECT_EQ(ui.TopmostAt(kCentre), "Overlay/Toast") << "a higher sorting order wins over hierarchy order";

  // A nested canvas draws with its parent unless it overrides the sorting.
  GameObject* nested = MakeRect("Nested", back, {400.0f, 400.0f});
  auto* nestedCanvas = nested->AddComponent<Canvas>();
  // Without the override the 10 is not used: the badge ranks with its parent canvas, below the
  // toast at 1.
  nestedCanvas->SetSortingOrder(10);
  MakeImage("Badge", nested, {20.0f, 20.0f});
  EXPECT_EQ(ui.TopmostAt(kCentre), "Overlay/Toast");
  nestedCanvas->SetOverrideSorting(true);
  EXPECT_EQ(ui.TopmostAt(kCentre), "Canvas/Back/Nested/Badge");

  // Badge at 10, toast at 1, then the base canvas, where Front is last because it was made the
  // first sibling.
  const auto hits = ui.Events().RaycastAll(kCentre);
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].Object->Name(), "Badge");
  EXPECT_EQ(hits[1].Object->Name(), "Toast");
  EXPECT_EQ(hits[2].Object->Name(), "Back");
  EXPECT_EQ(hits[3].Object->Name(), "Front");
}

TEST_F(EventSystemTest, APressGoesToTheFirstHandlerUpFromTheTopmostTarget) {
  GameObject* panel = MakeImage("Panel", canvas, {600.0f, 600.0f});
  panel->AddComponent<qvtest::PointerRecorder>(journal);
  GameObject* button = MakeImage("Button", panel, {200.0f, 100.0f});
  button->AddComponent<qvtest::PointerRecorder>(journal);
  GameObject* label = MakeRect("Label", button, {100.0f, 40.0f});
  label->AddComponent<Text>()->SetText("OK");

  // The label on top has no recorder, so the press climbs to the button and stops there; the panel
  // gets enter and exit but no down, up or click.
  ui.Click(kCentre);
  EXPECT_THAT(*journal, ElementsAre("Button.Enter", "Panel.Enter", "Button.Down", "Button.Up", "Button.Click1",
                                    "Button.Exit", "Panel.Exit"))
      << "the label is hit, the button handles; enter and exit walk the whole hierarchy";

  journal->clear();
  ui.Click(kCentre + glm::vec2(250.0f, 0.0f));
  EXPECT_THAT(*journal, ElementsAre("Panel.Enter", "Panel.Down", "Panel.Up", "Panel.Click1", "Panel.Exit"));
}

TEST_F(EventSystemTest, ReleasingAwayFromThePressedObjectDoesNotClickIt) {
  GameObject* a = MakeImage("A", canvas, {100.0f, 100.0f}, {-200.0f, 0.0f});
  GameObject* b = MakeImage("B", canvas, {100.0f, 100.0f}, {200.0f, 0.0f});
  a->AddComponent<qvtest::PointerRecorder>(journal);
  b->AddComponent<qvtest::PointerRecorder>(journal);

  ui.PointerDown(kCentre + glm::vec2(-200.0f, 0.0f));
  ui.PointerMove(kCentre + glm::vec2(200.0f, 0.0f));
  ui.PointerUp(kCentre + glm::vec2(200.0f, 0.0f));
  // The release goes to A, where the press began, though the pointer is over B by then; B gets
  // hover events only.
  EXPECT_THAT(*journal, ElementsAre("A.Enter", "A.Down", "A.Exit", "B.Enter", "A.Up", "B.Exit"));

  journal->clear();
  ui.PointerMove(kCentre + glm::vec2(-200.0f, 0.0f));
  EXPECT_TRUE(journal->empty()) << "a finger off the screen hovers over nothing";
}

TEST_F(EventSystemTest, QuickPressesOfOneObjectCountUp) {
  GameObject* a = MakeImage("A", canvas, {100.0f, 100.0f});
  a->AddComponent<qvtest::PointerRecorder>(journal);
  ui.Click(kCentre);
  tw.StepFrames(6);  // 0.1 s
  ui.Click(kCentre);
  // The longest gap that still counts as a repeat lies between the two tried here: 0.1 s raises
  // the count to 2, half a second starts again at 1.
  tw.AdvanceSeconds(0.5);
  ui.Click(kCentre);
  std::vector<std::string> clicks;
  for (const auto& line : *journal) {
    if (line.find("Click") != std::string::npos) clicks.push_back(line);
  }
  EXPECT_THAT(clicks, ElementsAre("A.Click1", "A.Click2", "A.Click1"));
}

TEST_F(EventSystemTest, ADragPastTheThresholdTakesThePressAwayFromTheButton) {
  GameObject* list = MakeImage("List", canvas, {800.0f, 800.0f});
  auto* drag = list->AddComponent<qvtest::DragRecorder>(journal);
  GameObject* row = MakeImage("Row", list, {400.0f, 100.0f});
  row->AddComponent<qvtest::PointerRecorder>(journal);

  ui.PointerDown(kCentre);
  ui.PointerMove(kCentre + glm::vec2(0.0f, 5.0f));
  EXPECT_THAT(*journal, ElementsAre("Row.Enter", "Row.Down")) << "below the threshold nothing drags";
  ui.PointerMove(kCentre + glm::vec2(0.0f, 30.0f));
  // The row reaches 50 above the centre, so at 80 the pointer has left it while the drag goes on:
  // hence ExitDragging.
  ui.PointerMove(kCentre + glm::vec2(0.0f, 80.0f));
  ui.PointerUp(kCentre + glm::vec2(0.0f, 80.0f));
  EXPECT_THAT(*journal, ElementsAre("Row.Enter", "Row.Down", "List.BeginDrag", "Row.Up", "List.Drag",
                                    "Row.ExitDragging", "List.Drag", "List.EndDrag"))
      << "the row lets go when the drag begins and is never clicked";
  // The two drag events carry 30 - 5 = 25 and 80 - 30 = 50. The first 5, made below the threshold,
  // are in neither, so the sum is 75 and not 80.
  EXPECT_FLOAT_EQ(drag->Travelled.y, 75.0f) << "each drag event carries the move since the last one";
}

TEST_F(EventSystemTest, HandlersMayDestroyOrReplaceTheirOwnScreen) {
  tw.World().RegisterScene("Next", [](World&) { GameObject::Create("NextRoot"); });
  GameObject* popup = MakeRect("Popup", canvas, {600.0f, 600.0f});
  int clicks = 0;
  Button* close = MakeButton("Close", popup, &clicks);
  // Destroys the button whose click is being delivered, together with its parent, so the dispatch
  // must not touch either afterwards and must still report the press as done.
  close->OnClick.Add(close, "destroy", [popup] { DestroyImmediate(popup); });
  EXPECT_TRUE(ui.Press("Canvas/Popup/Close"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.Find("Canvas/Popup"), nullptr);

  Button* play = MakeButton("Play", canvas, &clicks);
  play->OnClick.Add(play, "load", [this] { tw.World().LoadScene("Next"); });
  EXPECT_TRUE(ui.Press("Canvas/Play")) << "a press between frames may load a scene at once";
  // The scene has been replaced, so the fixture's canvas pointer is stale by now; look objects up
  // by path instead.
  EXPECT_EQ(ui.Find("Canvas"), nullptr);
  EXPECT_NE(ui.Find("NextRoot"), nullptr);
  EXPECT_FALSE(ui.Events().IsPointerDown());
}

TEST_F(EventSystemTest, APressFromInsideAHandlerIsRefused) {
  int inner = 0;
  MakeButton("Inner", canvas, &inner, {100.0f, 100.0f}, {300.0f, 0.0f});
  int outer = 0;
  Button* button = MakeButton("Outer", canvas, &outer);
  PressResult nested;
  button->OnClick.Add(button, "nested", [&] { nested = ui.Press("Canvas/Inner"); });
  EXPECT_TRUE(ui.Press("Canvas/Outer"));
  // The outer press still holds the pointer while its handler runs, so the nested one is turned
  // away and Inner stays at 0.
  EXPECT_EQ(nested.Status, PressStatus::Busy) << nested;
  EXPECT_EQ(inner, 0);
  EXPECT_TRUE(ui.Press("Canvas/Inner")) << "the pointer is free again afterwards";
}

TEST_F(EventSystemTest, PointerOverAnElementOnlyWhileDownOnIt) {
  MakeImage("Panel", canvas, {100.0f, 100.0f});
  EventSystem& events = ui.Events();
  ui.PointerDown(kCentre);
  EXPECT_TRUE(events.IsPointerOverGameObject());
  ui.PointerMove(kCentre + glm::vec2(500.0f, 0.0f));
  EXPECT_FALSE(events.IsPointerOverGameObject());
  ui.PointerUp(kCentre);
  EXPECT_FALSE(events.IsPointerOverGameObject());
}

TEST(EventSystemInputTest, ReadsTheScriptedPointerOnlyWhenAskedTo) {
  qvtest::TestWorld tw;
  // Input is reached through static calls, so its state could carry over between tests; it is
  // cleared here and again at the end.
  Input::Reset();
  tw.World().AddSystem(FramePhase::Input, [] { Input::BeginFrame(); });
  int clicks = 0;
  MakeButton("Button", MakeCanvas(), &clicks);
  EventSystem& events = EventSystem::Of(tw.World());

  Input::SetPointer({960.0f, 540.0f}, true);
  Input::SetPointer({960.0f, 540.0f}, false);
  tw.StepFrames(3);
  EXPECT_EQ(clicks, 0) << "off until set";

  events.SetReadsInput(true);
  Input::SetPointer({960.0f, 540.0f}, true);
  // Press and release are both set before a frame runs, and the tap must still come through whole.
  // The count ends at 1 and not 2, so the tap made while reading was off is not made up for later.
  Input::SetPointer({960.0f, 540.0f}, false);
  tw.StepFrames(3);
  EXPECT_EQ(clicks, 1);
  Input::Reset();
}

}  // namespace
}  // namespace engine
