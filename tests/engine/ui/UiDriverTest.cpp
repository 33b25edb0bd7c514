/*
 * Checks a driver that finds objects by path, presses buttons as a finger would and reads back
 * what the screen shows. A press leads from the path to the object, past the states that would
 * stop a person, to a hit on the screen. It ends in the button's listeners, or in a status with a
 * reason and, for some refusals, the object in the way. The two tables build a new scene per case,
 * so a result depends on that case's setup alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "UiTestScene.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeButton;
using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::MakeRect;

// A lobby with an OK button, and a popup above it whose dimmer covers the whole screen.
struct PopupScene {
  // Inside this struct the member hides the engine's Canvas type. Outside it both can be named
  // together, as in s.Canvas->GetComponent<Canvas>().
  GameObject* Canvas = nullptr;
  GameObject* Lobby = nullptr;
  Button* Ok = nullptr;
  GameObject* Popup = nullptr;
  GameObject* Dimmer = nullptr;
  Button* Close = nullptr;
  // The buttons are given the addresses of these counters, so a scene has to stay where it was
  // built, neither copied nor moved, while it is pressed.
  int OkClicks = 0;
  int CloseClicks = 0;

  PopupScene() {
    Canvas = MakeCanvas();
    Lobby = MakeRect("Lobby", Canvas, {1920.0f, 1080.0f});
    Ok = MakeButton("OkButton", Lobby, &OkClicks);
    // Made after the lobby, so it is the later sibling and lies above it. Within the popup the
    // close button lies above the dimmer for the same reason.
    Popup = MakeRect("Popup", Canvas, {1920.0f, 1080.0f});
    Dimmer = MakeImage("Dimmer", Popup, {1920.0f, 1080.0f});
    Dimmer->GetComponent<Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.82f});
    Close = MakeButton("CloseButton", Popup, &CloseClicks, {100.0f, 100.0f}, {400.0f, 300.0f});
    Popup->SetActive(false);
  }
};

class UiDriverTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  UiDriver ui{tw.World()};
};

// A listener is registered under an owner and a name, and Remove finds it by that pair. Adding the
// same pair again does not replace the first one. The listener from MakeButton, which counts
// OkClicks, runs beside those added here.
TEST_F(UiDriverTest, PressCallsEveryListenerOfTheButtonAsOftenAsItWasAdded) {
  PopupScene scene;
  int second = 0;
  int removed = 0;
  Button* ok = scene.Ok;
  ok->OnClick.Add(ok, "second", [&] { ++second; });
  ok->OnClick.Add(ok, "second", [&] { ++second; });
  ok->OnClick.Add(ok, "removed", [&] { ++removed; });
  ok->OnClick.Remove(ok, "removed");

  const PressResult result = ui.Press("Canvas/Lobby/OkButton");
  EXPECT_TRUE(result) << result;
  EXPECT_EQ(scene.OkClicks, 1);
  EXPECT_EQ(second, 2) << "a listener added twice runs twice";
  EXPECT_EQ(removed, 0);

  ok->OnClick.Clear();
  // A press succeeds by reaching the button, whether or not a listener is left, so the status is
  // still Pressed.
  EXPECT_TRUE(ui.Press("Canvas/Lobby/OkButton"));
  EXPECT_EQ(scene.OkClicks, 1) << "no listener is left after Clear";
  EXPECT_EQ(second, 2);
}

TEST_F(UiDriverTest, PressIsRefusedWheneverAPersonCouldNotPress) {
  struct Case {
    const char* What;
    std::function<void(PopupScene&)> Setup;
    const char* Path;
    PressStatus Status;
    // Null skips the checks of the blocker and the reason text; it does not claim that the result
    // has no blocker.
    const char* Blocker;  // name of the object in the way, or null
  };
  // The refusals come from the path, the target's own state, its parents and groups, its place on
  // the screen, or what lies over it. For Inactive the blocker is the object that is switched off,
  // which can be the button itself or a parent.
  const Case cases[] = {
      {"a free button", [](PopupScene&) {}, "Canvas/Lobby/OkButton", PressStatus::Pressed, nullptr},
      {"a popup's dimmer over the button", [](PopupScene& s) { s.Popup->SetActive(true); }, "Canvas/Lobby/OkButton",
       PressStatus::Covered, "Dimmer"},
      {"the popup's own button above its dimmer", [](PopupScene& s) { s.Popup->SetActive(true); },
       "Canvas/Popup/CloseButton", PressStatus::Pressed, nullptr},
      {"a transparent dimmer still covers",
       [](PopupScene& s) {
         s.Popup->SetActive(true);
         // Alpha does not matter to the hit test, so an invisible dimmer blocks as much as a
         // visible one.
         s.Dimmer->GetComponent<Image>()->SetAlpha(0.0f);
       },
       "Canvas/Lobby/OkButton", PressStatus::Covered, "Dimmer"},
      {"a dimmer whose group lets raycasts through",
       [](PopupScene& s) {
         s.Popup->SetActive(true);
         // The group sits on the dimmer and takes the dimmer out of the hit test. In a later case
         // the same setting on the lobby takes out the target itself, and the press is refused.
         s.Dimmer->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
       },
       "Canvas/Lobby/OkButton", PressStatus::Pressed, nullptr},
      {"a dimmer that is not a raycast target",
       [](PopupScene& s) {
         s.Popup->SetActive(true);
         s.Dimmer->GetComponent<Image>()->SetRaycastTarget(false);
       },
       "Canvas/Lobby/OkButton", PressStatus::Pressed, nullptr},
      {"the button moved in front of the dimmer",
       [](PopupScene& s) {
         s.Popup->SetActive(true);
         // Later siblings lie in front, so this brings the lobby and its button above the popup,
         // which stays shown.
         s.Lobby->SetAsLastSibling();
       },
       "Canvas/Lobby/OkButton", PressStatus::Pressed, nullptr},
      {"a dimmer on a higher-sorted canvas drawn earlier in the hierarchy",
       [](PopupScene& s) {
         GameObject* top = MakeCanvas("Overlay", 5);
         // First in the hierarchy and yet in front: the sort order of 5 counts before the place
         // among the siblings. The next case turns both round, with -5 and the later place.
         top->SetSiblingIndex(0);
         MakeImage("Blocker", top, {1920.0f, 1080.0f});
         (void)s;
       },
       "Canvas/Lobby/OkButton", PressStatus::Covered, "Blocker"},
      {"a dimmer on a lower-sorted canvas drawn later in the hierarchy",
       [](PopupScene&) {
         MakeImage("Blocker", MakeCanvas("Under", -5), {1920.0f, 1080.0f});
       },
       "Canvas/Lobby/OkButton", PressStatus::Pressed, nullptr},
      {"a group that is not interactable",
       [](PopupScene& s) { s.Lobby->AddComponent<CanvasGroup>()->SetInteractable(false); }, "Canvas/Lobby/OkButton",
       PressStatus::GroupNotInteractable, "Lobby"},
      {"a group that does not block raycasts",
       [](PopupScene& s) { s.Lobby->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, "Canvas/Lobby/OkButton",
       PressStatus::GroupBlocksNoRaycasts, "Lobby"},
      {"a group faded to alpha 0 that still takes input",
       [](PopupScene& s) { s.Lobby->AddComponent<CanvasGroup>()->SetAlpha(0.0f); }, "Canvas/Lobby/OkButton",
       PressStatus::Pressed, nullptr},
      {"a disabled group does not count",
       [](PopupScene& s) {
         auto* group = s.Lobby->AddComponent<CanvasGroup>();
         group->SetInteractable(false);
         group->SetEnabled(false);
       },
       "Canvas/Lobby/OkButton", PressStatus::Pressed, nullptr},
      {"an inactive button", [](PopupScene& s) { s.Ok->Owner().SetActive(false); }, "Canvas/Lobby/OkButton",
       PressStatus::Inactive, "OkButton"},
      {"a button under an inactive panel", [](PopupScene& s) { s.Lobby->SetActive(false); }, "Canvas/Lobby/OkButton",
       PressStatus::Inactive, "Lobby"},
      {"a disabled button", [](PopupScene& s) { s.Ok->SetEnabled(false); }, "Canvas/Lobby/OkButton",
       PressStatus::Disabled, nullptr},
      {"a button that is not interactable", [](PopupScene& s) { s.Ok->SetInteractable(false); },
       "Canvas/Lobby/OkButton", PressStatus::NotInteractable, nullptr},
      {"a path that names nothing", [](PopupScene&) {}, "Canvas/Lobby/Missing", PressStatus::NotFound, nullptr},
      {"an image without a button", [](PopupScene& s) { s.Popup->SetActive(true); }, "Canvas/Popup/Dimmer",
       PressStatus::NotClickable, nullptr},
      {"a button inside a hidden popup", [](PopupScene&) {}, "Canvas/Popup/CloseButton", PressStatus::Inactive,
       "Popup"},
      {"a disabled canvas", [](PopupScene& s) { s.Canvas->GetComponent<Canvas>()->SetEnabled(false); },
       "Canvas/Lobby/OkButton", PressStatus::NoCanvas, nullptr},
      {"a button scaled to nothing",
       [](PopupScene& s) { s.Ok->GetTransform().SetLocalScale(glm::vec3(0.0f, 0.0f, 1.0f)); }, "Canvas/Lobby/OkButton",
       PressStatus::NoArea, nullptr},
      {"a button off the screen",
       [](PopupScene& s) {
         // 2000 to the right of the centre puts the button near x 2960 on a screen 1920 wide.
         RectTransform::Of(s.Ok->Owner()).SetAnchoredPosition({2000.0f, 0.0f});
       },
       "Canvas/Lobby/OkButton", PressStatus::OffScreen, nullptr},
      {"a button with nothing to hit",
       [](PopupScene& s) { s.Ok->Owner().GetComponent<Image>()->SetRaycastTarget(false); }, "Canvas/Lobby/OkButton",
       PressStatus::NotHit, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // A new world and scene for each case keep one setup's changes away from the next. The
    // fixture's own world and driver are not used in this loop.
    qvtest::TestWorld world;
    UiDriver driver(world.World());
    PopupScene scene;
    c.Setup(scene);
    const PressResult result = driver.Press(c.Path);
    EXPECT_EQ(result.Status, c.Status) << result;
    if (c.Blocker != nullptr) {
      // ASSERT, because the next line dereferences the blocker. A failure here ends the whole test
      // and with it the cases still to come.
      ASSERT_TRUE(result.Blocker) << result;
      EXPECT_EQ(result.Blocker->Name(), c.Blocker);
      EXPECT_NE(result.Reason.find(c.Blocker), std::string::npos) << "the reason names what is in the way: " << result;
    }
    const bool pressed = c.Status == PressStatus::Pressed;
    EXPECT_EQ(scene.OkClicks + scene.CloseClicks, pressed ? 1 : 0) << "a refused press reaches no listener";
    EXPECT_EQ(driver.CanPress(c.Path).Status, c.Status) << "CanPress agrees with Press";
  }
}

// An index counts from 0 among siblings of the same name, inactive ones included, and a path
// without an index means the first. Hiding rows[1] therefore does not turn Row[2] into Row[1].
// Where a path breaks off, the reason names the last object found and the child it lacks.
TEST_F(UiDriverTest, PathsReachInactiveObjectsAndIndexedNamesakes) {
  GameObject* canvas = MakeCanvas();
  GameObject* list = MakeRect("List", canvas, {400.0f, 400.0f});
  GameObject* rows[3];
  for (auto& row : rows) row = MakeRect("Row", list, {10.0f, 10.0f});
  rows[1]->SetActive(false);
  GameObject* label = MakeRect("Label", rows[2], {10.0f, 10.0f});

  EXPECT_EQ(ui.Find("Canvas/List/Row"), rows[0]);
  EXPECT_EQ(ui.Find("Canvas/List/Row[1]"), rows[1]) << "inactive objects are found";
  EXPECT_EQ(ui.Find("Canvas/List/Row[2]/Label"), label);
  EXPECT_EQ(ui.Find("Canvas/List/Row[3]"), nullptr);
  EXPECT_EQ(ui.Find("Canvas/List/Row[x]"), nullptr) << "a malformed index is part of the name";
  EXPECT_EQ(ui.Find("Nowhere/List"), nullptr);
  const PressResult missing = ui.Press("Canvas/List/Cell");
  EXPECT_EQ(missing.Status, PressStatus::NotFound);
  EXPECT_NE(missing.Reason.find("'Canvas/List' has no child 'Cell'"), std::string::npos) << missing;
}

TEST_F(UiDriverTest, ReadsLabelsSpritesFillsAndSliderValues) {
  GameObject* canvas = MakeCanvas();
  GameObject* button = MakeImage("Buy", canvas, {200.0f, 80.0f});
  GameObject* price = MakeRect("Price", button, {100.0f, 40.0f});
  price->AddComponent<Text>()->SetText("<b>120</b>");
  GameObject* icon = MakeImage("Icon", canvas, {64.0f, 64.0f});
  auto sprite = std::make_shared<Sprite>();
  sprite->Name = "BossIcon";
  icon->GetComponent<Image>()->SetSprite(sprite);
  icon->GetComponent<Image>()->SetFillAmount(0.25f);
  GameObject* bar = MakeRect("Bar", canvas, {300.0f, 20.0f});
  auto* slider = bar->AddComponent<Slider>();
  slider->SetMaxValue(10.0f);
  slider->SetValue(7.0f);

  EXPECT_EQ(ui.Label("Canvas/Buy"), "<b>120</b>") << "a button reads its label child, tags as written";
  EXPECT_EQ(ui.Label("Canvas/Buy/Price"), "<b>120</b>");
  EXPECT_EQ(ui.SpriteOf("Canvas/Icon"), "BossIcon");
  EXPECT_EQ(ui.SpriteOf("Canvas/Buy"), "") << "an image without a sprite";
  EXPECT_FLOAT_EQ(ui.FillOf("Canvas/Icon"), 0.25f);
  EXPECT_FLOAT_EQ(ui.SliderValueOf("Canvas/Bar"), 7.0f);

  // Cleared so that the message looked for below has to come from the reads after this line.
  tw.Log().Clear();
  // The bar has a slider but no image. NaN marks a fill that does not exist, so it cannot be
  // mistaken for an empty one, and it needs isnan because NaN compares unequal even to itself.
  EXPECT_TRUE(std::isnan(ui.FillOf("Canvas/Bar")));
  EXPECT_EQ(ui.Label("Canvas/Missing"), "");
  EXPECT_TRUE(tw.Log().Contains("no child 'Missing'"));
}

// The panel has no graphic of its own, so its answer comes from the icon inside it. That is why
// one expected value serves both paths: whatever hides the icon leaves the panel with nothing to
// show.
TEST_F(UiDriverTest, VisibilityFollowsWhatAPersonWouldSee) {
  struct Case {
    const char* What;
    std::function<void(GameObject& panel, GameObject& icon)> Setup;
    bool Visible;
  };
  const Case cases[] = {
      {"a shown image", [](GameObject&, GameObject&) {}, true},
      {"an inactive panel", [](GameObject& p, GameObject&) { p.SetActive(false); }, false},
      {"a transparent image", [](GameObject&, GameObject& i) { i.GetComponent<Image>()->SetAlpha(0.0f); }, false},
      {"a disabled image", [](GameObject&, GameObject& i) { i.GetComponent<Image>()->SetEnabled(false); }, false},
      {"a panel faded out by its group",
       [](GameObject& p, GameObject&) { p.AddComponent<CanvasGroup>()->SetAlpha(0.0f); }, false},
      {"a panel half faded", [](GameObject& p, GameObject&) { p.AddComponent<CanvasGroup>()->SetAlpha(0.5f); }, true},
      {"a filled image with nothing filled",
       [](GameObject&, GameObject& i) {
         auto* image = i.GetComponent<Image>();
         image->SetType(Image::Type::Filled);
         image->SetFillAmount(0.0f);
       },
       false},
      {"an image scaled to nothing",
       [](GameObject&, GameObject& i) { i.GetTransform().SetLocalScale(glm::vec3(0.0f)); }, false},
      {"an image moved off the screen",
       [](GameObject&, GameObject& i) {
         RectTransform::Of(i).SetAnchoredPosition({3000.0f, 0.0f});
       },
       false},
      {"an image clipped away by a mask",
       [](GameObject& p, GameObject& i) {
         p.AddComponent<RectMask2D>();
         // The panel reaches 150 to either side of its centre and the icon now spans 350 to 450,
         // so no part of it is left inside the mask.
         RectTransform::Of(i).SetAnchoredPosition({400.0f, 0.0f});
       },
       false},
      {"an image inside its mask", [](GameObject& p, GameObject&) { p.AddComponent<RectMask2D>(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    qvtest::TestWorld world;
    UiDriver driver(world.World());
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect("Panel", canvas, {300.0f, 300.0f});
    GameObject* icon = MakeImage("Icon", panel, {100.0f, 100.0f});
    c.Setup(*panel, *icon);
    EXPECT_EQ(driver.IsVisible("Canvas/Panel/Icon"), c.Visible);
    EXPECT_EQ(driver.IsVisible("Canvas/Panel"), c.Visible) << "a container shows what it holds";
  }
}

TEST_F(UiDriverTest, EmptyLabelsAndBareContainersAreNotVisible) {
  GameObject* canvas = MakeCanvas();
  GameObject* label = MakeRect("Label", canvas, {100.0f, 40.0f});
  auto* text = label->AddComponent<Text>();
  // It has an area but no graphic, neither its own nor in a child, so there is nothing to see.
  MakeRect("Empty", canvas, {100.0f, 100.0f});
  EXPECT_FALSE(ui.IsVisible("Canvas/Label"));
  // What counts is the text left once the tags are taken out, unlike Label, which returns them as
  // written.
  text->SetText("<color=red></color>");
  EXPECT_FALSE(ui.IsVisible("Canvas/Label")) << "tags alone show nothing";
  text->SetText("3");
  EXPECT_TRUE(ui.IsVisible("Canvas/Label"));
  EXPECT_FALSE(ui.IsVisible("Canvas/Empty"));
}

}  // namespace
}  // namespace engine
