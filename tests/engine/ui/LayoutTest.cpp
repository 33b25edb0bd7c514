/*
 * Checks where layout groups put their children and how large they make them. Each test builds a
 * small tree under one canvas, has it laid out, and compares the resulting rectangles with values
 * worked out by hand. ForceRebuildLayoutImmediate lays out a single tree at once without a frame;
 * the last test goes on to rely on the canvas update, run by a frame or by ForceUpdateCanvases.
 * Screen y grows upwards, so children that follow each other downwards have falling y values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeCanvas;
using qvtest::MakeRect;

// Every group below is centred on the screen (960, 540), so a group of width w and height h has
// its left edge at 960 - w/2 and its top edge at 540 + h/2; children are checked by the lower-left
// corner of their rectangle on screen.
glm::vec2 Corner(GameObject* go) { return RectTransform::Of(*go).GetWorldRect().Min; }
glm::vec2 Size(GameObject* go) { return RectTransform::Of(*go).GetWorldRect().Size; }

class LayoutTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  GameObject* canvas = MakeCanvas();

  // Children come out in the order they are laid out, since each new one is the last sibling;
  // index i is the i-th place.
  std::vector<GameObject*> Children(GameObject* parent, int n, glm::vec2 size) {
    std::vector<GameObject*> out;
    for (int i = 0; i < n; ++i) out.push_back(MakeRect("Child" + std::to_string(i), parent, size));
    return out;
  }
};

TEST_F(LayoutTest, HorizontalRowPlacesChildrenByPaddingSpacingAndAlignment) {
  struct Case {
    TextAnchor Alignment;
    float FirstLeft;  // from the row's left edge
    float Top;        // from the row's top edge
  };
  // Row 600 x 100, padding left 10 right 20 top 5 bottom 15, spacing 10, three 100 x 50 children:
  // 350 of 600 used along, 70 of 100 across.
  const Case cases[] = {
      {TextAnchor::UpperLeft, 10.0f, 5.0f},
      {TextAnchor::MiddleCenter, 10.0f + 250.0f * 0.5f, 5.0f + 30.0f * 0.5f},
      {TextAnchor::LowerRight, 10.0f + 250.0f, 5.0f + 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Alignment));
    GameObject* row = MakeRect("Row", canvas, {600.0f, 100.0f});
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    group->SetPadding({10, 20, 5, 15});
    group->SetSpacing(10.0f);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    group->SetChildAlignment(c.Alignment);
    const auto kids = Children(row, 3, {100.0f, 50.0f});
    // The middle case for child 1: 250 left over along gives 10 + 125 = 135 from the left, 30
    // across gives 5 + 15 = 20 from the top, so its corner is at 660 + 135 + 110 = 905 and 590 -
    // 20 - 50 = 520. The uneven padding puts it 5 left of the screen's centre.
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*row));
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(
          qvtest::NearVec2(Corner(kids[static_cast<size_t>(i)]),
                           glm::vec2(660.0f + c.FirstLeft + 110.0f * static_cast<float>(i), 590.0f - c.Top - 50.0f)));
      EXPECT_TRUE(qvtest::NearVec2(Size(kids[static_cast<size_t>(i)]), glm::vec2(100.0f, 50.0f)))
          << "sizes are left alone";
    }
    DestroyImmediate(row);
  }
}

TEST_F(LayoutTest, ControlledChildrenShareTheRowByMinPreferredAndFlexibleSizes) {
  GameObject* row = MakeRect("Row", canvas, {600.0f, 100.0f});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->SetPadding({10, 20, 0, 0});
  group->SetSpacing(10.0f);
  group->SetChildControlWidth(true);
  group->SetChildForceExpandWidth(true);
  group->SetChildForceExpandHeight(false);
  const auto kids = Children(row, 3, {10.0f, 50.0f});
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*row));
  const float share = 550.0f / 3.0f;  // 600 minus padding and spacing, all flexible
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(Corner(kids[static_cast<size_t>(i)]).x, 670.0f + (share + 10.0f) * static_cast<float>(i), 1e-3f);
    EXPECT_NEAR(Size(kids[static_cast<size_t>(i)]).x, share, 1e-3f);
  }

  // Preferred sizes first, the surplus to the flexible child only.
  group->SetChildForceExpandWidth(false);
  const float preferred[] = {100.0f, 200.0f, 50.0f};
  // The preferred widths add up to 350 and the minimums to 150. With 550 to share, each child gets
  // its preferred width and 200 is left; the 300 wide row further down has just 250 to share.
  const float minimum[] = {50.0f, 100.0f, 0.0f};
  for (size_t i = 0; i < 3; ++i) {
    auto* element = kids[i]->AddComponent<LayoutElement>();
    element->SetPreferredWidth(preferred[i]);
    element->SetMinWidth(minimum[i]);
  }
  kids[2]->GetComponent<LayoutElement>()->SetFlexibleWidth(1.0f);
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*row));
  EXPECT_NEAR(Size(kids[0]).x, 100.0f, 1e-3f);
  EXPECT_NEAR(Size(kids[1]).x, 200.0f, 1e-3f);
  EXPECT_NEAR(Size(kids[2]).x, 250.0f, 1e-3f) << "the 200 left over goes to the flexible child";
  EXPECT_NEAR(Corner(kids[2]).x, 660.0f + 330.0f, 1e-3f);

  // Narrower than the preferred total (400): every child halfway from its min to its preferred.
  RectTransform::Of(*row).SetSizeDelta({300.0f, 100.0f});
  // 300 less 30 padding and 20 spacing leaves 250, which is (250 - 150) / (350 - 150) = half of
  // the way from the minimums to the preferred widths: 50 and 100 give 75, 100 and 200 give 150, 0
  // and 50 give 25. The flexible child gets nothing extra, as there is no surplus.
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*row));
  EXPECT_NEAR(Size(kids[0]).x, 75.0f, 1e-3f);
  EXPECT_NEAR(Size(kids[1]).x, 150.0f, 1e-3f);
  EXPECT_NEAR(Size(kids[2]).x, 25.0f, 1e-3f);
  EXPECT_NEAR(Corner(kids[2]).x, 810.0f + 255.0f, 1e-3f);
}

TEST_F(LayoutTest, VerticalColumnSkipsInactiveAndIgnoredChildren) {
  GameObject* column = MakeRect("Column", canvas, {200.0f, 400.0f});
  auto* group = column->AddComponent<VerticalLayoutGroup>();
  group->SetPadding({0, 0, 10, 0});
  group->SetSpacing(5.0f);
  group->SetChildAlignment(TextAnchor::UpperCenter);
  group->SetChildForceExpandWidth(false);
  group->SetChildForceExpandHeight(false);
  GameObject* first = MakeRect("First", column, {100.0f, 50.0f});
  GameObject* badge = MakeRect("Badge", column, {30.0f, 30.0f}, {300.0f, 20.0f});
  badge->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
  GameObject* hidden = MakeRect("Hidden", column, {100.0f, 50.0f});
  hidden->SetActive(false);
  GameObject* second = MakeRect("Second", column, {100.0f, 50.0f});
  GameObject* third = MakeRect("Third", column, {100.0f, 50.0f});

  LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*column));
  // The column's top is at 740. Less 10 padding and the child's 50 that gives 680, and each
  // further child lies 55 lower. The hidden child and the badge take neither height nor spacing,
  // or Second would not follow First at 625.
  EXPECT_TRUE(qvtest::NearVec2(Corner(first), glm::vec2(910.0f, 680.0f)));
  EXPECT_TRUE(qvtest::NearVec2(Corner(second), glm::vec2(910.0f, 625.0f)));
  EXPECT_TRUE(qvtest::NearVec2(Corner(third), glm::vec2(910.0f, 570.0f)));
  EXPECT_TRUE(qvtest::NearVec2(RectTransform::Of(*badge).AnchoredPosition(), glm::vec2(300.0f, 20.0f)))
      << "an ignored child stays where it was put";
  EXPECT_NEAR(group->PreferredHeight(), 10.0f + 150.0f + 10.0f, 1e-3f);
}

TEST_F(LayoutTest, GridFillsCellsFromTheStartCornerAlongTheStartAxis) {
  struct Case {
    const char* What;
    GridLayoutGroup::Constraint Constraint;
    int Count;
    GridLayoutGroup::Corner Corner;
    GridLayoutGroup::Axis Axis;
    TextAnchor Alignment;
    glm::vec2 Cells[5];  // (column, row) of each child
    glm::vec2 Start;     // the used block's offset from the top-left
  };
  using G = GridLayoutGroup;
  // Five children in three columns make two rows, the second partly filled. In the flexible case
  // the count of 2 is not used: three cells and two gaps take 320 of the 400, and a fourth would
  // need 430. In the centred case the block is 320 by 210, so half of the free 80 and 190 gives
  // the start of 40 and 95.
  const Case cases[] = {
      {"three columns",
       G::Constraint::FixedColumnCount,
       3,
       G::Corner::UpperLeft,
       G::Axis::Horizontal,
       TextAnchor::UpperLeft,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}},
       {0, 0}},
      {"as many columns as fit",
       G::Constraint::Flexible,
       2,
       G::Corner::UpperLeft,
       G::Axis::Horizontal,
       TextAnchor::UpperLeft,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}},
       {0, 0}},
      {"from the upper right",
       G::Constraint::FixedColumnCount,
       3,
       G::Corner::UpperRight,
       G::Axis::Horizontal,
       TextAnchor::UpperLeft,
       {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}},
       {0, 0}},
      {"two rows filled down first",
       G::Constraint::FixedRowCount,
       2,
       G::Corner::UpperLeft,
       G::Axis::Vertical,
       TextAnchor::UpperLeft,
       {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}},
       {0, 0}},
      {"centred",
       G::Constraint::FixedColumnCount,
       3,
       G::Corner::UpperLeft,
       G::Axis::Horizontal,
       TextAnchor::MiddleCenter,
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}},
       {40, 95}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    GameObject* gridObject = MakeRect("Grid", canvas, {400.0f, 400.0f});
    auto* grid = gridObject->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({100.0f, 100.0f});
    grid->SetSpacing({10.0f, 10.0f});
    grid->SetConstraint(c.Constraint);
    grid->SetConstraintCount(c.Count);
    grid->SetStartCorner(c.Corner);
    grid->SetStartAxis(c.Axis);
    grid->SetChildAlignment(c.Alignment);
    const auto kids = Children(gridObject, 5, {10.0f, 10.0f});
    LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*gridObject));
    for (size_t i = 0; i < 5; ++i) {
      const glm::vec2 cell = c.Cells[i];
      // A cell's corner is its lower left, hence the extra 100 down. Cell (1, 1) of the centred
      // case: 760 + 40 + 110 = 910 across and 740 - 95 - 110 - 100 = 435 up.
      EXPECT_TRUE(qvtest::NearVec2(Corner(kids[i]), glm::vec2(760.0f + c.Start.x + 110.0f * cell.x,
                                                              740.0f - c.Start.y - 110.0f * cell.y - 100.0f)));
      EXPECT_TRUE(qvtest::NearVec2(Size(kids[i]), glm::vec2(100.0f, 100.0f))) << "every child takes the cell size";
    }
    DestroyImmediate(gridObject);
  }
}

TEST_F(LayoutTest, NestedGroupsAndFittersSizeFromTheChildrenUp) {
  // A scroll list's content: a column that grows with its rows, rows that are rows of their own.
  GameObject* content = MakeRect("Content", canvas, {500.0f, 10.0f});
  // Heights have to be known from the inside out: the icon gives the row 60 + 20 = 80, four rows
  // give the column its height, and the fitter then writes that to the content. Rows and content
  // start out 10 high, so a wrong order would leave them too small.
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->SetPadding({0, 0, 5, 5});
  column->SetSpacing(10.0f);
  column->SetChildControlHeight(true);
  column->SetChildForceExpandHeight(false);
  content->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  std::vector<GameObject*> rows;
  for (int i = 0; i < 4; ++i) {
    GameObject* row = MakeRect("Row", content, {500.0f, 10.0f});
    auto* line = row->AddComponent<HorizontalLayoutGroup>();
    line->SetPadding({0, 0, 10, 10});
    line->SetChildForceExpandHeight(false);
    MakeRect("Icon", row, {60.0f, 60.0f});
    rows.push_back(row);
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*content));
  for (GameObject* row : rows) EXPECT_NEAR(Size(row).y, 80.0f, 1e-3f) << "a row asks for its icon plus padding";
  EXPECT_NEAR(Size(content).y, 10.0f + 4 * 80.0f + 3 * 10.0f, 1e-3f);
  const float top = RectTransform::Of(*content).GetWorldRect().Max().y;
  EXPECT_NEAR(RectTransform::Of(*rows[1]).GetWorldRect().Max().y, top - 5.0f - 90.0f, 1e-3f);
}

TEST_F(LayoutTest, CanvasUpdatesLayOutNewChildrenWithoutBeingAsked) {
  GameObject* row = MakeRect("Row", canvas, {600.0f, 100.0f});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->SetChildForceExpandWidth(false);
  MakeRect("A", row, {100.0f, 100.0f});
  LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(*row));
  // Made at the centre, so its corner is at 960 - 50 = 910 until a layout puts it behind A, at 660
  // + 100 = 760.
  GameObject* b = MakeRect("B", row, {100.0f, 100.0f});
  EXPECT_NEAR(Corner(b).x, 910.0f, 1e-3f) << "not laid out yet: where it was made";
  tw.StepFrames(1);
  EXPECT_NEAR(Corner(b).x, 760.0f, 1e-3f) << "the frame's canvas update placed it";
  b->SetAsFirstSibling();
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(Corner(b).x, 660.0f, 1e-3f) << "sibling order is layout order";
}

}  // namespace
}  // namespace engine
