/*
 * Checks that cloning a UI template yields a complete, independent copy under a new parent. The
 * fixture builds one card with nested parts, settings that differ from the defaults, and
 * references both inside and outside itself; each case clones it and looks at one aspect, from
 * copied state and redirected references to wake-up order and layout. Copies are found by path,
 * where the "(Clone)" suffix and the shelf tell them from the template.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "PointerRecorder.h"
#include "UiTestScene.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeButton;
using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::MakeRect;
using testing::ElementsAre;

// Records its wake-up, with how many of its kind already exist below it.
class WakeProbe : public UIBehaviour {
 public:
  WakeProbe(qvtest::Journal journal, std::string tag) : journal_(std::move(journal)), tag_(std::move(tag)) {}
  // The copy writes to the same journal, and the added apostrophe tells its entries from the
  // template's.
  Component* CloneOnto(GameObject& target) const override {
    return target.AddComponent<WakeProbe>(journal_, tag_ + "'");
  }

 protected:
  void Awake() override {
    UIBehaviour::Awake();
    // Counts from the children down, so the probe does not count itself. Inactive objects are
    // included, as a part that exists but is hidden must count too.
    size_t below = 0;
    for (size_t i = 0; i < Owner().ChildCount(); ++i)
      below += Owner().Child(i)->GetComponentsInChildren<WakeProbe>(true).size();
    journal_->push_back(Owner().Name() + ".Awake " + tag_ + " with " + std::to_string(below) + " below");
  }

 private:
  qvtest::Journal journal_;
  std::string tag_;
};

// A card template: a background image, a title, a progress slider whose fill is inside the card,
// a claim button, and a hidden badge. It points at one thing outside itself (the shared icon).
class CloneSubtreeTest : public testing::Test {
 protected:
  // Order matters here: the driver takes its world from tw, and the objects below are created in
  // that world.
  qvtest::TestWorld tw;
  UiDriver ui{tw.World()};
  GameObject* canvas = MakeCanvas();
  GameObject* outside = MakeImage("SharedIcon", canvas, {10.0f, 10.0f}, {-800.0f, 0.0f});
  GameObject* shelf = MakeRect("Shelf", canvas, {1000.0f, 400.0f});
  GameObject* card = nullptr;
  int templateClicks = 0;

  void SetUp() override {
    card = MakeImage("Card", canvas, {200.0f, 300.0f});
    // Anchored and pivoted at the top left, so the position means 30 right of and 40 below the
    // parent's corner, whatever the parent's size.
    RectTransform::Of(*card).SetLayout({0, 1}, {0, 1}, {0, 1}, {200, 300}, {30, -40});
    auto sprite = std::make_shared<Sprite>();
    sprite->Name = "CardBack";
    card->GetComponent<Image>()->SetSprite(sprite);
    card->GetComponent<Image>()->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    card->SetTag("Card");
    GameObject* title = MakeRect("Title", card, {180.0f, 40.0f}, {0.0f, 100.0f});
    title->AddComponent<Text>()->SetText("Gun");
    GameObject* bar = MakeRect("Bar", card, {180.0f, 20.0f});
    GameObject* fill = MakeImage("Fill", bar, {0.0f, 0.0f});
    auto* slider = bar->AddComponent<Slider>();
    // One reference into the card and, on the next line, one out of it: cloning has to treat the
    // two differently.
    slider->SetFillRect(&RectTransform::Of(*fill));
    slider->SetTargetGraphic(outside->GetComponent<Image>());
    slider->SetValue(0.6f);
    MakeButton("Claim", card, &templateClicks, {100.0f, 40.0f}, {0.0f, -100.0f});
    GameObject* badge = MakeImage("Badge", card, {20.0f, 20.0f});
    // The hidden badge and the disabled background are there so that a copy which merely took the
    // defaults would be noticed.
    badge->SetActive(false);
    card->GetComponent<Image>()->SetEnabled(false);
  }
};

TEST_F(CloneSubtreeTest, CopiesObjectsTransformsAndComponentsUnderTheNewParent) {
  GameObject* copy = UI::CloneSubtree(*card, shelf);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Card(Clone)");
  EXPECT_EQ(copy->Parent(), shelf);
  EXPECT_EQ(copy->Tag(), "Card");
  ASSERT_EQ(copy->ChildCount(), 4u);
  EXPECT_EQ(copy->Child(0)->Name(), "Title");
  EXPECT_FALSE(copy->FindChild("Badge")->ActiveSelf()) << "an inactive child stays inactive";

  const auto* image = copy->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->SpriteName(), "CardBack");
  EXPECT_EQ(image->Color(), glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_FALSE(image->Enabled()) << "the enabled flag is copied";
  EXPECT_EQ(copy->FindChild("Title")->GetComponent<Text>()->GetText(), "Gun");

  // The anchored position is kept relative to the new, differently sized parent: top-left of the
  // shelf, 30 across and 40 down.
  const Rect placed = RectTransform::Of(*copy).GetWorldRect();
  // The shelf is 1000 by 400 and centred at (960, 540), so its left edge is at 460 and its top at
  // 740. The copy's corner therefore belongs at (490, 700).
  EXPECT_NEAR(placed.Min.x, 460.0f + 30.0f, 1e-3f);
  EXPECT_NEAR(placed.Max().y, 740.0f - 40.0f, 1e-3f);
  EXPECT_NEAR(RectTransform::Of(*copy->FindChild("Title")).AnchoredPosition().y, 100.0f, 1e-3f);
}

TEST_F(CloneSubtreeTest, ReferencesInsideTheTemplatePointAtTheCopies) {
  GameObject* copy = UI::CloneSubtree(*card, shelf);
  const auto* slider = copy->FindChild("Bar")->GetComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->FillRect(), copy->FindChild("Bar/Fill")->GetComponent<RectTransform>())
      << "the fill inside the card is the copy's own";
  EXPECT_EQ(slider->TargetGraphic(), outside->GetComponent<Image>()) << "a reference outside stays as it was";
  EXPECT_FLOAT_EQ(slider->Value(), 0.6f);

  int copyClicks = 0;
  auto* claim = copy->FindChild("Claim")->GetComponent<Button>();
  // Added to the copy alone. Pressing each button in turn then shows that neither click reaches
  // the other's listener.
  claim->OnClick.Add(claim, "copy", [&] { ++copyClicks; });
  EXPECT_TRUE(ui.Press("Canvas/Shelf/Card(Clone)/Claim"));
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(templateClicks, 0) << "listeners are not copied";
  EXPECT_TRUE(ui.Press("Canvas/Card/Claim"));
  EXPECT_EQ(templateClicks, 1);
  EXPECT_EQ(copyClicks, 1);
}

TEST_F(CloneSubtreeTest, NothingWakesUntilTheWholeCopyExistsThenParentsFirst) {
  auto journal = qvtest::MakeJournal();
  card->AddComponent<WakeProbe>(journal, "card");
  card->FindChild("Title")->AddComponent<WakeProbe>(journal, "title");
  // This probe type does not survive cloning. It is here to show that such a component is skipped
  // with a warning while the rest is still copied.
  card->AddComponent<qvtest::Probe>(journal);
  // Removes what the template's own probes wrote when they were added, so that the entries below
  // come from the clone.
  journal->clear();
  tw.Log().Clear();

  GameObject* copy = UI::CloneSubtree(*card, shelf);
  // The "1 below" is the proof: had the root woken as soon as it was made, the title's probe would
  // not have existed and the count would be 0.
  EXPECT_THAT(*journal, ElementsAre("Card(Clone).Awake card' with 1 below", "Title.Awake title' with 0 below"))
      << "the copy's root wakes first, and its children's components exist by then";
  EXPECT_EQ(tw.Log().Count("cannot be copied"), 1) << "the plain probe is left out, with a warning";
  EXPECT_EQ(copy->GetComponent<qvtest::Probe>(), nullptr);
}

// The new parent lies inside the template, so the copy would become part of what is being copied.
// The call returns null and leaves no half-made child behind.
TEST_F(CloneSubtreeTest, ATemplateCannotBeCopiedIntoItself) {
  tw.Log().Clear();
  EXPECT_EQ(UI::CloneSubtree(*card, card->FindChild("Title")), nullptr);
  EXPECT_TRUE(tw.Log().Contains("cannot be copied into itself"));
  EXPECT_EQ(card->FindChild("Title")->ChildCount(), 0u);
}

// The root's own active flag is copied like a child's. Activating the copy later brings its title
// into view.
TEST_F(CloneSubtreeTest, CopiesOfAnInactiveTemplateWaitToBeShown) {
  card->SetActive(false);
  GameObject* copy = UI::CloneSubtree(*card, shelf);
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_FALSE(ui.IsVisible("Canvas/Shelf/Card(Clone)"));
  copy->SetActive(true);
  EXPECT_TRUE(ui.IsVisible("Canvas/Shelf/Card(Clone)/Title"));
}

TEST_F(CloneSubtreeTest, CopiedRowsJoinTheirParentsLayout) {
  auto* row = shelf->AddComponent<HorizontalLayoutGroup>();
  // Without this the row would share its spare width among the children, and the position expected
  // below would not hold.
  row->SetChildForceExpandWidth(false);
  row->SetSpacing(10.0f);
  UI::CloneSubtree(*card, shelf);
  UI::CloneSubtree(*card, shelf);
  // Both copies have the same name; the index, counted from 0, picks the second.
  const glm::vec2 second = ui.CenterOf("Canvas/Shelf/Card(Clone)[1]");
  // Left edge 460, plus the first card and the gap (200 + 10), plus half of the second card (100),
  // makes 770. The template's own offset of 30 plays no part, since the layout places the rows.
  EXPECT_NEAR(second.x, 460.0f + 210.0f + 100.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
