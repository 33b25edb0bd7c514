// What the window would draw for a UI, read without any window: order, alpha, masks, fills,
// gradients, labels.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/desktop/UiDrawList.h"
#include "engine/render/Screen.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gradient2.h"
#include "engine/ui/Gradient4.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

namespace {

using engine::desktop::BuildUiDrawList;
using engine::desktop::FillTriangles;
using engine::desktop::UiDrawItem;
using Method = engine::Image::FillMethod;

// Sums half the absolute cross product of each group of three points, so the winding of a triangle
// does not matter. Overlapping triangles count twice and show up as too large an area. An empty
// list gives 0, and writing the test as i + 2 keeps the unsigned size from wrapping below zero.
float Area(const std::vector<glm::vec2>& tris) {
  float area = 0.0f;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec2 a = tris[i + 1] - tris[i];
    const glm::vec2 b = tris[i + 2] - tris[i];
    area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
  }
  return area;
}

// A point is inside a triangle when it lies on the same side of its three edges, whichever way the
// triangle winds. For (0,0), (1,0), (0,1) the point (0.2, 0.2) gives 0.2, 0.6 and 0.2, no mixed
// signs, so it is covered; (1, 1) gives 1, -1 and 1 and is not. A point exactly on an edge counts
// as covered, so test points should keep clear of the borders.
bool Covers(const std::vector<glm::vec2>& tris, glm::vec2 p) {
  auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const float d1 = cross(tris[i], tris[i + 1], p);
    const float d2 = cross(tris[i + 1], tris[i + 2], p);
    const float d3 = cross(tris[i + 2], tris[i], p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

// One way of filling the unit square, with x to the right and y up. The square has area 1, so the
// amount is also the area to expect. The two points then tell which part was filled, which the
// area alone cannot.
struct FillCase {
  const char* Label;
  Method How;
  float Amount;
  // Its meaning depends on the method: 0 is the left for a horizontal fill and the bottom for a
  // vertical one, and 2 is the top for a full circle.
  int Origin;
  bool Clockwise;
  glm::vec2 Inside;
  glm::vec2 Outside;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of FillCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.Label; }

class FillTest : public testing::TestWithParam<FillCase> {};

TEST_P(FillTest, CoversItsShareOfTheSquareFromItsOrigin) {
  const FillCase& c = GetParam();
  const auto tris = FillTriangles(c.How, c.Amount, c.Origin, c.Clockwise);
  EXPECT_NEAR(Area(tris), c.Amount, 1e-4f);
  EXPECT_TRUE(Covers(tris, c.Inside));
  EXPECT_FALSE(Covers(tris, c.Outside));
}

// The round fills can be followed by hand. Three quarters clockwise from the top pass the right,
// the bottom and the left, leaving only the upper left quarter empty, so (0.2, 0.8) is outside.
// Half of a 90-degree fill from the bottom left starts upright and stops at the diagonal, so it
// covers the part above it. The labels become test names and must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    testing::Values(FillCase{"HorizontalFromLeft", Method::Horizontal, 0.3f, 0, true, {0.2f, 0.5f}, {0.4f, 0.5f}},
                    FillCase{"HorizontalFromRight", Method::Horizontal, 0.3f, 1, true, {0.8f, 0.5f}, {0.6f, 0.5f}},
                    FillCase{"VerticalFromBottom", Method::Vertical, 0.5f, 0, true, {0.5f, 0.4f}, {0.5f, 0.6f}},
                    FillCase{"VerticalFromTop", Method::Vertical, 0.25f, 1, true, {0.5f, 0.9f}, {0.5f, 0.7f}},
                    // Clockwise from the bottom: a quarter reaches the left side first.
                    FillCase{"Radial360QuarterClockwise", Method::Radial360, 0.25f, 0, true, {0.2f, 0.2f}, {0.8f, 0.2f}},
                    FillCase{"Radial360QuarterAnticlockwise", Method::Radial360, 0.25f, 0, false, {0.8f, 0.2f},
                             {0.2f, 0.2f}},
                    FillCase{"Radial360ThreeQuartersFromTop", Method::Radial360, 0.75f, 2, true, {0.8f, 0.2f},
                             {0.2f, 0.8f}},
                    FillCase{"Radial360Full", Method::Radial360, 1.0f, 0, true, {0.01f, 0.99f}, {2.0f, 2.0f}},
                    FillCase{"Radial180HalfFromBottom", Method::Radial180, 0.5f, 0, true, {0.2f, 0.8f}, {0.8f, 0.8f}},
                    FillCase{"Radial90HalfFromBottomLeft", Method::Radial90, 0.5f, 0, true, {0.2f, 0.8f},
                             {0.8f, 0.2f}}),
    [](const testing::TestParamInfo<FillCase>& p) { return std::string(p.param.Label); });

// The parameterised suite is registered as Methods/FillTest, so this plain test can share the name
// without sharing the fixture.
TEST(FillTest, NothingToFillDrawsNothingAndBadAmountsAreKeptInRange) {
  EXPECT_TRUE(FillTriangles(Method::Radial360, 0.0f, 0, true).empty());
  // NaN fails every ordinary comparison and can slip through a clamp, so it gets its own check: it
  // must fill nothing.
  EXPECT_TRUE(FillTriangles(Method::Horizontal, std::nanf(""), 0, true).empty());
  // An amount above 1 is held at 1 and covers the whole square once.
  EXPECT_NEAR(Area(FillTriangles(Method::Vertical, 7.0f, 0, true)), 1.0f, 1e-5f);
  // An origin out of range is taken round, not read out of bounds.
  EXPECT_NEAR(Area(FillTriangles(Method::Radial90, 0.5f, 9, true)), 0.5f, 1e-4f);
}

class UiDrawListTest : public testing::Test {
 protected:
  UiDrawListTest() {
    engine::Screen::SetSize(1000, 500);
    canvas_ = engine::UI::CreateCanvas("Canvas", 0);
    canvas_->SetScaleMode(engine::Canvas::ScaleMode::ConstantPixelSize);
  }

  // With no extra size and no offset, the element covers exactly the given fractions of its
  // parent. From 0.25 to 0.75 on the root that is x 250 to 750 and y 125 to 375. Fractions outside
  // 0..1 are allowed and reach beyond the parent, which the mask test uses.
  engine::GameObject* Box(const char* name, engine::GameObject* parent, glm::vec2 min, glm::vec2 max) {
    engine::GameObject* go = engine::UI::CreateElement(name, parent);
    auto& rect = engine::RectTransform::Of(*go);
    rect.SetAnchors(min, max);
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return go;
  }

  // These tests do not step the world, so the layout is brought up to date here. Rectangles
  // changed since the last call would otherwise be read before they are worked out.
  std::vector<UiDrawItem> Items() {
    engine::Canvas::ForceUpdateCanvases();
    return BuildUiDrawList(tw_.World());
  }

  // An item without a source becomes a question mark, so it shows up as a wrong name in the
  // comparison instead of a null access.
  static std::vector<std::string> Names(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item.Source ? item.Source->Name() : "?");
    return names;
  }

  qvtest::TestWorld tw_;
  engine::Canvas* canvas_ = nullptr;
};

TEST_F(UiDrawListTest, DrawOrderFollowsSortingThenHierarchyAndSkipsWhatNobodySees) {
  engine::GameObject* root = &canvas_->Owner();
  Box("Back", root, {0, 0}, {1, 1})->AddComponent<engine::Image>();
  engine::GameObject* front = Box("Front", root, {0.25f, 0.25f}, {0.75f, 0.75f});
  front->AddComponent<engine::Image>();
  // A child is drawn straight after its parent and before the parent's later siblings, so the
  // order is a walk down the tree.
  Box("FrontChild", front, {0, 0}, {1, 1})->AddComponent<engine::Image>();
  // From here to Empty, each element has one different reason not to be seen: an inactive object,
  // a disabled image, its own alpha at zero, its group's alpha at zero, and a fill of nothing.
  // Each covers the full canvas, so one that slipped through would be listed by name.
  Box("Hidden", root, {0, 0}, {1, 1})->AddComponent<engine::Image>()->Owner().SetActive(false);
  Box("Disabled", root, {0, 0}, {1, 1})->AddComponent<engine::Image>()->SetEnabled(false);
  Box("Clear", root, {0, 0}, {1, 1})->AddComponent<engine::Image>()->SetAlpha(0.0f);
  engine::GameObject* faded = Box("Faded", root, {0, 0}, {1, 1});
  faded->AddComponent<engine::Image>();
  faded->AddComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
  auto* empty = Box("Empty", root, {0, 0}, {1, 1})->AddComponent<engine::Image>();
  empty->SetType(engine::Image::Type::Filled);
  empty->SetFillAmount(0.0f);

  engine::Canvas* popup = engine::UI::CreateCanvas("Popup", 5);
  Box("PopupBack", &popup->Owner(), {0, 0}, {1, 1})->AddComponent<engine::Image>();
  // Made after the other two canvases but sorted below them, so it has to come first in the list.
  engine::Canvas* under = engine::UI::CreateCanvas("Under", -1);
  Box("UnderBack", &under->Owner(), {0, 0}, {1, 1})->AddComponent<engine::Image>();
  engine::Canvas* off = engine::UI::CreateCanvas("Off", 9);
  Box("OffBack", &off->Owner(), {0, 0}, {1, 1})->AddComponent<engine::Image>();
  // This canvas has the highest order of the four and would be drawn last, but disabling it leaves
  // out what it holds.
  off->SetEnabled(false);

  EXPECT_EQ(Names(Items()), (std::vector<std::string>{"UnderBack", "Back", "Front", "FrontChild", "PopupBack"}));

  // Moving an element among its siblings takes its child along, so the pair moves ahead of Back
  // together.
  front->SetAsFirstSibling();
  EXPECT_EQ(Names(Items()), (std::vector<std::string>{"UnderBack", "Front", "FrontChild", "Back", "PopupBack"}));
}

TEST_F(UiDrawListTest, ImagesCarryTheirRectangleColourGroupAlphaAndGradients) {
  engine::GameObject* panel = Box("Panel", &canvas_->Owner(), {0.1f, 0.2f}, {0.5f, 0.6f});
  panel->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  engine::GameObject* tile = Box("Tile", panel, {0, 0}, {1, 1});
  // The colour is not plain white, so the placeholder look does not come into it. The image's
  // alpha of 0.8 times the group's 0.5 gives the 0.4 expected below.
  tile->AddComponent<engine::Image>()->SetColor({1.0f, 0.5f, 0.25f, 0.8f});
  auto* gradient = tile->AddComponent<engine::Gradient4>();
  const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1);
  // The colours go in as top left, top right, bottom left and bottom right, with v = 1 at the top
  // edge, and the blend below reads them that way.
  gradient->SetColors(red, green, blue, white);

  const auto items = Items();
  ASSERT_EQ(items.size(), 1u);
  const UiDrawItem& item = items[0];
  // The rectangle may be cut into more than two triangles, so the colours are checked from each
  // vertex's own texture coordinate instead of by position in the list.
  ASSERT_GE(item.Vertices.size(), 6u);
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const auto& v : item.Vertices) {
    lo = glm::min(lo, v.Position);
    hi = glm::max(hi, v.Position);
    // Blended across the rectangle from its four corners.
    const glm::vec4 corner = glm::mix(glm::mix(blue, white, v.Uv.x), glm::mix(red, green, v.Uv.x), v.Uv.y);
    // At the top left, uv (0, 1), the blend is pure red, and multiplied by the image's colour it
    // gives (1, 0, 0, 0.4).
    const glm::vec4 want = glm::vec4(1.0f, 0.5f, 0.25f, 0.4f) * corner;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(v.Color[k], want[k], 1e-5f) << "uv " << v.Uv.x << "," << v.Uv.y;
  }
  EXPECT_NEAR(lo.x, 100.0f, 1e-3f);
  EXPECT_NEAR(lo.y, 100.0f, 1e-3f);
  // The panel runs from 0.1 to 0.5 of 1000 pixels and from 0.2 to 0.6 of 500, and the tile fills
  // it: x 100 to 500, y 100 to 300.
  EXPECT_NEAR(hi.x, 500.0f, 1e-3f);
  EXPECT_NEAR(hi.y, 300.0f, 1e-3f);
}

TEST_F(UiDrawListTest, TwoColourGradientRunsTopToBottomOrLeftToRight) {
  engine::GameObject* bar = Box("Bar", &canvas_->Owner(), {0, 0}, {1, 1});
  bar->AddComponent<engine::Image>();
  auto* gradient = bar->AddComponent<engine::Gradient2>();
  gradient->SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
  for (const auto direction : {engine::Gradient2::Direction::Vertical, engine::Gradient2::Direction::Horizontal}) {
    gradient->SetDirection(direction);
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    for (const auto& v : items[0].Vertices) {
      // The first colour belongs to the top edge or to the left edge. The comparison is exact and
      // knows only the two end colours, so the vertices have to lie at the ends; one in between
      // would carry a blend and fail.
      const bool first = direction == engine::Gradient2::Direction::Vertical ? v.Uv.y > 0.5f : v.Uv.x < 0.5f;
      EXPECT_EQ(v.Color, first ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1));
    }
  }
}

TEST_F(UiDrawListTest, MasksClipWhatIsBelowThemAndNestedMasksIntersect) {
  engine::GameObject* view = Box("View", &canvas_->Owner(), {0.0f, 0.0f}, {0.5f, 0.5f});
  view->AddComponent<engine::RectMask2D>();
  // View covers x 0 to 500 and y 0 to 250, and Inner starts at its middle and reaches past it, to
  // x 250 to 750 and y 125 to 375. The part they share is x 250 to 500 and y 125 to 250.
  engine::GameObject* inner = Box("Inner", view, {0.5f, 0.5f}, {1.5f, 1.5f});
  inner->AddComponent<engine::RectMask2D>();
  Box("Content", inner, {0, 0}, {1, 1})->AddComponent<engine::Image>();
  // A sibling of the masks, not a child, so it has to stay unclipped even though it covers the
  // same area.
  Box("Free", &canvas_->Owner(), {0, 0}, {1, 1})->AddComponent<engine::Image>();

  const auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  ASSERT_TRUE(items[0].Clipped);
  EXPECT_EQ(items[0].Clip, engine::Rect::FromMinMax({250.0f, 125.0f}, {500.0f, 250.0f}));
  EXPECT_FALSE(items[1].Clipped);

  // Masks that do not overlap leave nothing to draw.
  engine::RectTransform::Of(*inner).SetAnchors({2.0f, 2.0f}, {3.0f, 3.0f});
  // Inner now starts at x = 1000, well right of View's edge at 500. Its content has to vanish from
  // the list altogether, not stay with an empty clip.
  EXPECT_EQ(Names(Items()), (std::vector<std::string>{"Free"}));
}

TEST_F(UiDrawListTest, LabelsCarryWhatAReaderSeesAtTheirScreenSize) {
  canvas_->SetScaleMode(engine::Canvas::ScaleMode::ScaleWithScreenSize);
  // 1000 over 500 and 500 over 250 both give a scale of 2, so the font size of 20 comes out as 40
  // pixels.
  canvas_->SetReferenceResolution({500.0f, 250.0f});  // the screen is twice as large
  engine::GameObject* go = Box("Title", &canvas_->Owner(), {0.0f, 0.5f}, {1.0f, 1.0f});
  auto* text = go->AddComponent<engine::Text>();
  text->SetText("<b>Big</b> <color=#ff0000>news</color>");
  text->SetFontSize(20);
  text->SetAlignment(engine::TextAnchor::LowerRight);
  text->SetColor({0, 1, 0, 1});
  // A label without text adds no item, which is why one is expected below.
  Box("Blank", &canvas_->Owner(), {0, 0}, {1, 1})->AddComponent<engine::Text>();

  const auto items = Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].What, UiDrawItem::Kind::Text);
  EXPECT_EQ(items[0].Text, "Big news");
  EXPECT_FLOAT_EQ(items[0].PixelSize, 40.0f);
  EXPECT_EQ(items[0].Alignment, engine::TextAnchor::LowerRight);
  // The colour tag inside the text does not reach the item, which keeps the label's own green.
  EXPECT_EQ(items[0].Color, glm::vec4(0, 1, 0, 1));
  // The anchors take the upper half of the canvas, and the box is given in screen pixels, not in
  // the canvas's own 500 by 250 units.
  EXPECT_EQ(items[0].Box, engine::Rect::FromMinMax({0.0f, 250.0f}, {1000.0f, 500.0f}));
}

}  // namespace

namespace {

TEST_F(UiDrawListTest, GroupAlphaIsTheGroupsInEffectAsTheToolkitCountsThem) {
  engine::GameObject* outer = Box("Outer", &canvas_->Owner(), {0, 0}, {1, 1});
  auto* outerGroup = outer->AddComponent<engine::CanvasGroup>();
  outerGroup->SetAlpha(0.5f);
  engine::GameObject* middle = Box("Middle", outer, {0, 0}, {1, 1});
  auto* middleGroup = middle->AddComponent<engine::CanvasGroup>();
  middleGroup->SetAlpha(0.5f);
  engine::GameObject* leaf = Box("Leaf", middle, {0, 0}, {1, 1});
  leaf->AddComponent<engine::Image>()->SetColor({0.5f, 0.5f, 0.5f, 1.0f});
  auto* leafGroup = leaf->AddComponent<engine::CanvasGroup>();  // after the image: still counts
  leafGroup->SetAlpha(0.8f);

  // Worked out by hand, the cases give 0.5 * 0.5 * 0.8 = 0.2, then 0.5 * 0.8 = 0.4 without the
  // outer group, and again 0.4 without the middle one.
  const struct {
    const char* Label;
    bool MiddleIgnoresParents;
    bool MiddleEnabled;
  } cases[] = {{"all multiply", false, true}, {"middle ignores the outer group", true, true},
               {"disabled middle group counts for nothing", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    // Both switches are set in every case, so nothing carries over from the case before.
    middleGroup->SetIgnoreParentGroups(c.MiddleIgnoresParents);
    middleGroup->SetEnabled(c.MiddleEnabled);
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    // The image's own alpha is 1, so the item's alpha is the group's share alone and can be
    // compared directly with what the toolkit reports.
    EXPECT_FLOAT_EQ(items[0].Color.a, engine::CanvasGroup::EffectiveAlpha(*leaf));
  }
  // The last case is still in force here, with the middle group disabled. Comparing with plain
  // numbers keeps the loop from passing when both sides are wrong in the same way.
  EXPECT_FLOAT_EQ(engine::CanvasGroup::EffectiveAlpha(*leaf), 0.5f * 0.8f);
}

}  // namespace

// An image without art left at its default white is drawn in the look of what it is, so an
// unfinished screen reads as panels and buttons rather than white boxes; a colour, a gradient
// or a sprite someone chose is drawn as chosen.
TEST_F(UiDrawListTest, SpritelessWhiteImagesTakeTheLookOfWhatTheyAre) {
  using Look = engine::desktop::PlaceholderLook;
  enum class What { Panel, Button, Field, Tinted, Gradient, Sprite, Filled };
  struct Case {
    const char* Label;
    What Kind;
    // Set on the image before its kind is applied. The tinted case then replaces the whole colour,
    // alpha included.
    float Alpha;
    bool Placeholder;
    glm::vec4 Top;  // the colour at the top edge, alpha included
    glm::vec4 Bottom;
  };
  const glm::vec4 tint(0.2f, 0.8f, 0.2f, 1.0f);
  const Case cases[] = {
      {"plain element is a dark translucent panel", What::Panel, 1.0f, true, Look::Panel, Look::Panel},
      {"half-clear panel keeps its alpha", What::Panel, 0.5f, true, Look::Panel * glm::vec4(1, 1, 1, 0.5f),
       Look::Panel * glm::vec4(1, 1, 1, 0.5f)},
      {"button is a raised face, light at the top", What::Button, 1.0f, true, Look::ButtonTop, Look::ButtonBottom},
      {"text field is dark", What::Field, 1.0f, true, Look::Field, Look::Field},
      {"tinted image keeps its colour", What::Tinted, 1.0f, false, tint, tint},
      {"gradient image keeps its gradient", What::Gradient, 1.0f, false, {1, 0, 0, 1}, {0, 0, 1, 1}},
      {"image with a sprite keeps white", What::Sprite, 1.0f, false, glm::vec4(1.0f), glm::vec4(1.0f)},
      {"filled bar keeps white", What::Filled, 1.0f, false, glm::vec4(1.0f), glm::vec4(1.0f)},
  };
  auto sprite = std::make_shared<engine::Sprite>();
  // The path leads to no real picture. Having a sprite set is enough to keep the image white.
  sprite->Path = "/nowhere/icon.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    engine::GameObject* go = Box("Element", &canvas_->Owner(), {0.1f, 0.1f}, {0.9f, 0.9f});
    auto* image = go->AddComponent<engine::Image>();
    image->SetAlpha(c.Alpha);
    if (c.Kind == What::Button) go->AddComponent<engine::Button>();
    if (c.Kind == What::Field) go->AddComponent<engine::InputField>();
    if (c.Kind == What::Tinted) image->SetColor(tint);
    if (c.Kind == What::Gradient) go->AddComponent<engine::Gradient2>()->SetColors({1, 0, 0, 1}, {0, 0, 1, 1});
    if (c.Kind == What::Sprite) image->SetSprite(sprite);
    if (c.Kind == What::Filled) {
      image->SetType(engine::Image::Type::Filled);
      // A full fill keeps the whole rectangle visible, so this case tests the colour and not the
      // shape.
      image->SetFillAmount(1.0f);
    }
    const auto items = Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Placeholder, c.Placeholder);
    for (const auto& v : items[0].Vertices) {
      // The vertices are split at half height, so only the button and the gradient can tell top
      // from bottom.
      const glm::vec4 want = v.Uv.y > 0.5f ? c.Top : c.Bottom;
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(v.Color[k], want[k], 1e-5f) << "uv " << v.Uv.x << "," << v.Uv.y;
    }
    // Removed before the next case, which again expects a single item.
    engine::DestroyImmediate(go);
  }
}

// A world-space canvas (a label over an object) is drawn where the main camera sees its corners,
// follows its object, and is left out with no camera or behind it; taps pass it by.
TEST_F(UiDrawListTest, WorldSpaceCanvasesAreDrawnWhereTheCameraSeesThem) {
  engine::GameObject* pawn = engine::GameObject::Create("Pawn");
  pawn->GetTransform().SetPosition({3.0f, 1.0f, 0.0f});
  engine::Canvas* label = engine::UI::CreateCanvas("NameTag", 0);
  label->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
  engine::GameObject* tag = &label->Owner();
  tag->SetParent(pawn, false);
  auto& rect = engine::RectTransform::Of(*tag);
  // 200 by 50 canvas units at a scale of 0.01 make 2 by 0.5 world units, so the corners lie 1 and
  // 0.25 from the label's centre.
  rect.SetSizeDelta({200.0f, 50.0f});
  tag->GetTransform().SetLocalPosition({0.0f, 1.5f, 0.0f});
  tag->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});  // two units by half a unit
  auto* back = Box("Back", tag, {0, 0}, {1, 1})->AddComponent<engine::Image>();
  back->SetColor({0.0f, 0.0f, 0.0f, 0.5f});
  engine::Text* name = Box("Name", tag, {0, 0}, {1, 1})->AddComponent<engine::Text>();
  name->SetText("Rival");
  name->SetFontSize(20);
  // This has to come before the camera is made below, while there is nothing to project the canvas
  // with.
  EXPECT_TRUE(Items().empty()) << "no camera to see it with";

  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
  auto* camera = eye->AddComponent<engine::Camera>();
  // Works out the label's corners from the pawn's place at the moment of the call, so the same
  // check holds after the pawn has moved. A failed ASSERT leaves only this lambda, and the test
  // goes on after it.
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    const glm::vec3 centre = pawn->GetTransform().Position() + glm::vec3(0.0f, 1.5f, 0.0f);
    const glm::vec3 lo = camera->WorldToScreenPoint(centre - glm::vec3(1.0f, 0.25f, 0.0f));
    const glm::vec3 hi = camera->WorldToScreenPoint(centre + glm::vec3(1.0f, 0.25f, 0.0f));
    glm::vec2 min(1e9f), max(-1e9f);
    // The background was added before the name, so it is drawn first and is item 0, with the text
    // as item 1.
    for (const auto& v : items[0].Vertices) {
      min = glm::min(min, v.Position);
      max = glm::max(max, v.Position);
    }
    EXPECT_NEAR(min.x, lo.x, 0.01f);
    EXPECT_NEAR(min.y, lo.y, 0.01f);
    EXPECT_NEAR(max.x, hi.x, 0.01f);
    EXPECT_NEAR(max.y, hi.y, 0.01f);
    const UiDrawItem& text = items[1];
    EXPECT_EQ(text.Text, "Rival");
    EXPECT_NEAR(text.Box.Min.x, lo.x, 0.01f);
    EXPECT_NEAR(text.Box.Height(), hi.y - lo.y, 0.01f);
    // The font scales with the label's size on screen: 20 of its 50 units high.
    EXPECT_NEAR(text.PixelSize, 20.0f * (hi.y - lo.y) / 50.0f, 0.01f);
  };
  check("over the pawn");
  // The pawn also goes deeper, from 10 to 15 units before the camera, so the label has to shrink
  // on screen as well as move.
  pawn->GetTransform().SetPosition({-2.0f, -1.0f, 5.0f});
  check("following it");

  // Taps pass through it: nothing in it can be hit.
  const glm::vec3 over = camera->WorldToScreenPoint(pawn->GetTransform().Position() + glm::vec3(0.0f, 1.5f, 0.0f));
  // The image is made a target on purpose, and the point is the label's centre. An empty result
  // then comes from the canvas being passed by and not from an image that refuses hits.
  back->SetRaycastTarget(true);
  EXPECT_TRUE(engine::EventSystem::Of(tw_.World()).RaycastAll(glm::vec2(over)).empty());

  // The pawn is at z = 5, now 15 units behind the camera. Projecting points behind a camera would
  // give mirrored positions, so the canvas has to be left out.
  eye->GetTransform().SetPosition({0.0f, 0.0f, 20.0f});  // past it, looking away
  EXPECT_TRUE(Items().empty());
}
