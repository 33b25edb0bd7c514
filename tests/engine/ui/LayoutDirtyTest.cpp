// Each frame's canvas update lays out only the trees that changed since the last one. A row of
// labels shows it: a label moved by hand stays where it was put until something the layout reads
// changes, and then the row puts it back.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiTestScene.h"
#include "engine/core/World.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// What a change can reach. The pointers go into the world of the running test and are filled in
// again for each case. The first label stands left of the second, so its width decides where the
// second belongs.
struct Row {
  GameObject* canvas;
  GameObject* row;
  Text* first;
  Text* second;
  Image* icon;
  GameObject* elsewhere;  // an element of another tree
};

// One change and whether it must cause a new layout. The label becomes part of the test's name, so
// it has to be unique and free of spaces.
struct ChangeCase {
  const char* label;
  std::function<void(Row&)> change;
  bool relaysOut;  // the second label goes back to its place in the row
};

class LayoutDirtyTest : public testing::TestWithParam<ChangeCase> {};

float LeftOf(GameObject* go) { return RectTransform::Of(*go).GetWorldRect().Min.x; }

// Lays the row out once, pushes the second label 300 to the right, and runs a frame to show that
// the push alone is not noticed. Then the change is made and one more frame run: the label's
// position tells whether a layout took place.
TEST_P(LayoutDirtyTest, TheRowIsLaidOutAgainOnlyWhenSomethingItReadsChanged) {
  qvtest::TestWorld tw;
  Row r{};
  r.canvas = qvtest::MakeCanvas();
  r.row = qvtest::MakeRect("Row", r.canvas, {800, 100});
  auto* group = r.row->AddComponent<HorizontalLayoutGroup>();
  // Widths must come from the labels' text and the spare room must not be shared out, or the
  // second label would not start right where the first one ends.
  group->SetChildControlWidth(true);
  group->SetChildForceExpandWidth(false);
  group->SetChildAlignment(TextAnchor::UpperLeft);
  r.first = qvtest::MakeRect("First", r.row, {10, 10})->AddComponent<Text>();
  r.first->SetText("abcd");  // 4 characters, font 14: 28 wide
  r.second = qvtest::MakeRect("Second", r.row, {10, 10})->AddComponent<Text>();
  r.second->SetText("xy");
  r.icon = qvtest::MakeRect("Icon", r.row, {30, 30})->AddComponent<Image>();
  r.elsewhere = qvtest::MakeRect("Elsewhere", &UI::CreateCanvas("Other")->Owner(), {50, 50});
  tw.Step();
  const float rowLeft = LeftOf(r.row);
  const float placed = LeftOf(&r.second->Owner());
  ASSERT_NEAR(placed - rowLeft, 0.5f * 14.0f * 4.0f, 1e-3f) << "the second label follows the first";

  // Moved by hand: a frame in which nothing changed leaves it there.
  Transform& second = r.second->GetTransform();
  second.SetLocalPosition(second.LocalPosition() + glm::vec3(300, 0, 0));
  tw.Step();
  ASSERT_NEAR(LeftOf(&r.second->Owner()), placed + 300.0f, 1e-3f) << "a static frame lays nothing out";

  GetParam().change(r);
  tw.Step();
  const float now = LeftOf(&r.second->Owner());
  if (GetParam().relaysOut) {
    // A new layout need not return the label to its old place: 19 characters of 7 make the first
    // label 133 wide instead of 28, which moves the second by 105. The bound of 250 leaves room
    // for that and still lies below the 300 of the push.
    EXPECT_LT(now, placed + 250.0f) << "laid out again";
  } else {
    EXPECT_NEAR(now, placed + 300.0f, 1e-3f) << "left alone";
  }
}

// The cases marked true alter a size, an order, a setting or the set of children in the row. Those
// marked false leave all of that as it was, so the pushed label must stay.
INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutDirtyTest,
    testing::Values(ChangeCase{"NewText", [](Row& r) { r.first->SetText("a much longer label"); }, true},
                    ChangeCase{"NewTextOnTheMovedLabel", [](Row& r) { r.second->SetText("xyz"); }, true},
                    ChangeCase{"NewFontSize", [](Row& r) { r.first->SetFontSize(20); }, true},
                    ChangeCase{"RowResized",
                               [](Row& r) {
                                 RectTransform::Of(*r.row).SetSizeDelta({900, 100});
                               },
                               true},
                    ChangeCase{"LabelDeactivated", [](Row& r) { r.first->Owner().SetActive(false); }, true},
                    ChangeCase{"LabelReordered", [](Row& r) { r.first->Owner().SetAsLastSibling(); }, true},
                    ChangeCase{"ChildAdded",
                               [](Row& r) {
                                 // Joins at the end, so the second label's place is the same as
                                 // before and only its return from the push gives the layout away.
                                 qvtest::MakeRect("New", r.row, {10, 10});
                               },
                               true},
                    ChangeCase{"ChildDestroyed", [](Row& r) { Destroy(&r.icon->Owner()); }, true},
                    ChangeCase{"LayoutElementAdded",
                               [](Row& r) { r.first->Owner().AddComponent<LayoutElement>()->SetPreferredWidth(90); },
                               true},
                    ChangeCase{"GroupSettingChanged",
                               [](Row& r) { r.row->GetComponent<HorizontalLayoutGroup>()->SetSpacing(4); }, true},
                    ChangeCase{"SameTextAgain", [](Row& r) { r.first->SetText("abcd"); }, false},
                    ChangeCase{"ColourChanged",
                               [](Row& r) {
                                 r.first->SetColor({1, 0, 0, 1});
                               },
                               false},
                    ChangeCase{"IconMovedByHand",
                               [](Row& r) {
                                 r.icon->GetTransform().SetLocalPosition({5, 5, 0});
                               },
                               false},
                    ChangeCase{"OtherTreeChanged",
                               [](Row& r) {
                                 // Another canvas: both changes concern that tree only, and the
                                 // row must not be laid out along with it.
                                 RectTransform::Of(*r.elsewhere).SetSizeDelta({70, 70});
                                 qvtest::MakeRect("More", r.elsewhere, {5, 5});
                               },
                               false},
                    ChangeCase{"ObjectOutsideAnyCanvasMade", [](Row&) { GameObject::Create("Projectile"); }, false}),
    [](const testing::TestParamInfo<ChangeCase>& p) { return std::string(p.param.label); });

TEST(LayoutDirtyTest, ForcedUpdatesStillLayEverythingOut) {
  qvtest::TestWorld tw;
  GameObject* canvas = qvtest::MakeCanvas();
  GameObject* row = qvtest::MakeRect("Row", canvas, {800, 100});
  row->AddComponent<HorizontalLayoutGroup>();
  GameObject* a = qvtest::MakeRect("A", row, {100, 10});
  GameObject* b = qvtest::MakeRect("B", row, {100, 10});
  tw.Step();
  const float placed = LeftOf(b);
  b->GetTransform().SetLocalPosition(b->GetTransform().LocalPosition() + glm::vec3(300, 0, 0));
  // Nothing has changed but the position set by hand, which a frame's update would pass over; the
  // forced one puts B back.
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(LeftOf(b), placed, 1e-3f);
  EXPECT_LT(LeftOf(a), placed);
}

}  // namespace
}  // namespace engine
