/*
 * Walks the object tree depth first from each root and turns images and texts under a canvas into
 * draw items, then sorts these by sorting order with ties kept in walk order. Sorting order, alpha
 * and camera go down the tree as arguments, so siblings cannot affect each other; the clip stack,
 * the draw counter and the output list are shared by the whole walk. Image shapes start as
 * triangles in the unit square, are mapped onto the rect's corners and from there to the screen. A
 * text stays one item holding its box and pixel size, and its glyphs are left to the renderer.
 */
#include "engine/desktop/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Gradient2.h"
#include "engine/ui/Gradient4.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::desktop {

namespace {

using Method = Image::FillMethod;

constexpr float kDegrees = glm::pi<float>() / 180.0f;

/// Where a ray from `c` (inside the unit square or on its edge) along `angle` leaves the square.
glm::vec2 ExitPoint(glm::vec2 c, float angle) {
  // For each axis this finds the distance to the wall the ray is heading for; the nearer wall is
  // the exit. From (0.5, 0.5) at angle 0 the right wall is 0.5 away and the y axis is skipped,
  // giving (1, 0.5).
  const glm::vec2 d(std::cos(angle), std::sin(angle));
  float t = 1e9f;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(d[axis]) < 1e-6f) continue;
    const float bound = d[axis] > 0.0f ? 1.0f : 0.0f;
    const float ta = (bound - c[axis]) / d[axis];
    if (ta >= 0.0f) t = std::min(t, ta);
  }
  if (t > 1e8f) t = 0.0f;
  return glm::clamp(c + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

/// The part of the unit square swept from `start` by `sweep` radians around `c` (positive
/// counter-clockwise), as a fan of triangles.
std::vector<glm::vec2> Sector(glm::vec2 c, float start, float sweep) {
  // Angles are measured from start in the direction of the sweep, so they are positive either way
  // round. Corners inside the sweep are added as steps, otherwise a triangle would cut straight
  // across them. A full turn about the centre starting at -90 degrees meets corners at 45, 135,
  // 225 and 315, which makes five triangles.
  std::vector<float> steps{0.0f, std::abs(sweep)};
  const float dir = sweep < 0.0f ? -1.0f : 1.0f;
  const glm::vec2 corners[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
  for (const glm::vec2 corner : corners) {
    const glm::vec2 to = corner - c;
    // A centre lying on a corner, as in Radial90, has no direction to that corner.
    if (glm::length(to) < 1e-6f) continue;
    float a = (std::atan2(to.y, to.x) - start) * dir;
    const float turn = 2.0f * glm::pi<float>();
    a = std::fmod(a, turn);
    // fmod keeps the sign of its first argument, so negative angles are lifted into 0 to one turn.
    if (a < 0.0f) a += turn;
    if (a > 0.0f && a < std::abs(sweep)) steps.push_back(a);
  }
  std::sort(steps.begin(), steps.end());
  std::vector<glm::vec2> out;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    // A corner that falls on the start or end up to rounding would give a sliver without area.
    if (steps[i + 1] - steps[i] < 1e-7f) continue;
    out.push_back(c);
    out.push_back(ExitPoint(c, start + dir * steps[i]));
    out.push_back(ExitPoint(c, start + dir * steps[i + 1]));
  }
  return out;
}

std::vector<glm::vec2> Box(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}};
}

/// The unit square as an n x n grid of cells: colours blended per vertex then follow a
/// four-corner gradient closely instead of along one diagonal.
std::vector<glm::vec2> Grid(int n) {
  std::vector<glm::vec2> out;
  const float step = 1.0f / static_cast<float>(n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const auto cell = Box(static_cast<float>(i) * step, static_cast<float>(j) * step, static_cast<float>(i + 1) * step,
                            static_cast<float>(j + 1) * step);
      out.insert(out.end(), cell.begin(), cell.end());
    }
  }
  return out;
}

struct Walk {
  std::vector<UiDrawItem>* Out = nullptr;
  std::vector<Rect> Clips;
  uint64_t NextDraw = 0;
  // Runs parallel to Out: entry i is the value of NextDraw when item i was pushed. The final sort
  // depends on both lists keeping the same length.
  std::vector<uint64_t> Order;
  /// Set while inside a world-space canvas: its points are seen through this camera.
  const Camera* Eye = nullptr;

  // uv.x runs from corner 0 towards corner 3 and uv.y from corner 0 towards corner 1. Corner 2 is
  // not read, so the result is exact for parallelograms, which rotated and scaled rects are.
  static glm::vec3 Map3(const std::array<glm::vec3, 4>& c, glm::vec2 uv) {
    return c[0] + (c[3] - c[0]) * uv.x + (c[1] - c[0]) * uv.y;
  }
  static glm::vec2 Map(const std::array<glm::vec3, 4>& c, glm::vec2 uv) { return glm::vec2(Map3(c, uv)); }

  /// A point of the canvas on screen; false when a world-space point is behind the camera.
  bool ToScreen(glm::vec3 p, glm::vec2& out) const {
    // Outside a world-space canvas the coordinates already are screen pixels, and z is dropped.
    if (Eye == nullptr) {
      out = glm::vec2(p);
      return true;
    }
    const glm::vec3 s = Eye->WorldToScreenPoint(p);
    out = glm::vec2(s);
    return s.z > Eye->NearClipPlane() && std::isfinite(s.x) && std::isfinite(s.y);
  }
  /// The screen rectangle around a rect transform (the bounds of its projected corners in world space).
  bool ScreenBox(const RectTransform& rect, Rect& out) const {
    if (Eye == nullptr) {
      out = rect.GetWorldRect();
      return true;
    }
    // The bounds start inside out so that the first corner replaces both. One corner that cannot
    // be projected rejects the whole box, since bounds of the rest would be too small.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
      glm::vec2 p;
      if (!ToScreen(corner, p)) return false;
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    out = Rect::FromMinMax(lo, hi);
    return true;
  }

  struct Gradients {
    const Gradient4* Four = nullptr;
    const Gradient2* Two = nullptr;
    explicit Gradients(const GameObject& go) {
      if (const auto* g4 = go.GetComponent<Gradient4>(); g4 != nullptr && g4->Enabled()) Four = g4;
      if (const auto* g2 = go.GetComponent<Gradient2>(); g2 != nullptr && g2->Enabled()) Two = g2;
    }
  };

  // Both gradients multiply the base colour when both are present. The two-colour one runs left to
  // right, or from the top down, which is why uv.y is reversed: the top edge evaluates at 0.
  static glm::vec4 ColorAt(const Gradients& g, glm::vec4 base, glm::vec2 uv) {
    if (g.Four != nullptr) base *= g.Four->Evaluate(uv);
    if (g.Two != nullptr) {
      const bool horizontal = g.Two->GetDirection() == Gradient2::Direction::Horizontal;
      base *= g.Two->Evaluate(horizontal ? uv.x : 1.0f - uv.y);
    }
    return base;
  }

  // The top of the clip stack is already the intersection of the masks above, so it alone decides.
  // An item with no area left is dropped before either list grows, which keeps Out and Order in
  // step.
  void Push(UiDrawItem item) {
    if (!Clips.empty()) {
      item.Clipped = true;
      item.Clip = Clips.back();
      if (!item.Clip.HasArea()) return;
    }
    Out->push_back(std::move(item));
    Order.push_back(NextDraw);
  }

  void AddImage(GameObject& go, const Image& image, const RectTransform& rect, int order, float alpha) {
    if (!image.DrawsAnything()) return;
    std::array<glm::vec3, 4> corners = rect.GetWorldCorners();
    const auto& sprite = image.GetSprite();
    if (sprite && image.PreserveAspect() && sprite->Width > 0 && sprite->Height > 0) {
      // Shrink the drawn box to the sprite's shape, centred.
      const float w = glm::length(glm::vec2(corners[3] - corners[0]));
      const float h = glm::length(glm::vec2(corners[1] - corners[0]));
      const float want = static_cast<float>(sprite->Width) / static_cast<float>(sprite->Height);
      if (w > 0.0f && h > 0.0f) {
        // keep is the share of the box that remains on each axis. A square sprite in a 200 by 100
        // box has w / h = 2 against want = 1, so keep.x = 0.5 and the image spans 0.25 to 0.75 of
        // the width.
        glm::vec2 keep(1.0f);
        if (w / h > want) keep.x = want * h / w; else keep.y = (w / want) / h;
        const glm::vec2 lo = (glm::vec2(1.0f) - keep) * 0.5f;
        const glm::vec2 hi = lo + keep;
        const std::array<glm::vec3, 4> c = corners;
        auto at = [&](glm::vec2 uv) { return Map3(c, uv); };
        corners = {at(lo), at({lo.x, hi.y}), at(hi), at({hi.x, lo.y})};
      }
    }
    const Gradients gradients(go);
    const bool fourCorners = gradients.Four != nullptr;
    // Filled comes first: a filled image keeps its fill's own triangles even with a four-corner
    // gradient. The grid of 4 x 4 cells costs 96 vertices instead of 6, so it is kept for that
    // gradient.
    const std::vector<glm::vec2> uvs =
        image.GetType() == Image::Type::Filled
            ? FillTriangles(image.GetFillMethod(), image.FillAmount(), image.FillOrigin(), image.FillClockwise())
        : fourCorners ? Grid(4)
                      : Box(0.0f, 0.0f, 1.0f, 1.0f);
    if (uvs.empty()) return;
    UiDrawItem item;
    item.What = UiDrawItem::Kind::Triangles;
    item.Source = Ref<GameObject>(&go);
    item.SortingOrder = order;
    item.TexturePath = sprite ? sprite->Path : std::string();
    glm::vec4 base = image.Color();
    // No art and an untouched white: a white box says nothing, so the element is drawn in the
    // look of what it is. A tinted sprite-less image keeps its colour: that was chosen.
    const Selectable* control = nullptr;
    // A filled image shows an amount (a bar, a timer ring): it stays as it is.
    if (!sprite && image.GetType() != Image::Type::Filled && gradients.Four == nullptr && gradients.Two == nullptr &&
        base.r >= 1.0f && base.g >= 1.0f && base.b >= 1.0f) {
      item.Placeholder = true;
      control = go.GetComponent<Selectable>();
      const float a = base.a;
      // An input field is a Selectable too, so it has to be told apart before falling back to the
      // button look. The image's own alpha still counts: a panel at 0.5 ends up at 0.85 * 0.5 =
      // 0.425.
      base = control == nullptr                         ? PlaceholderLook::Panel
             : dynamic_cast<const InputField*>(control) ? PlaceholderLook::Field
                                                        : PlaceholderLook::ButtonTop;
      base.a *= a;
    }
    const bool raised = control != nullptr && dynamic_cast<const InputField*>(control) == nullptr;
    base.a *= alpha;
    item.Color = base;
    item.Vertices.reserve(uvs.size());
    for (const glm::vec2 uv : uvs) {
      glm::vec4 color = base;
      // The button face is blended by height, with ButtonTop at uv.y = 1 and ButtonBottom at 0.
      // Alpha comes from base, which already carries the image and group alpha.
      if (raised) color = glm::vec4(glm::vec3(glm::mix(PlaceholderLook::ButtonBottom, PlaceholderLook::ButtonTop, uv.y)), base.a);
      glm::vec2 at;
      if (!ToScreen(Map3(corners, uv), at)) return;  // partly behind the camera: not drawn
      item.Vertices.push_back(UiVertex{at, uv, ColorAt(gradients, color, uv)});
    }
    Push(std::move(item));
  }

  void AddText(GameObject& go, const Text& text, const RectTransform& rect, int order, float alpha) {
    std::string plain = text.PlainText();
    if (plain.empty() || text.FontSize() <= 0) return;
    const Rect local = rect.GetRect();
    Rect box;
    if (!ScreenBox(rect, box)) return;
    // Converts font units to screen pixels: a rect 25 units high that covers 50 pixels gives 2, so
    // size 14 becomes 28. Width is used when the rect has no height.
    const float scale = local.Height() > 0.0f ? box.Height() / local.Height()
                        : local.Width() > 0.0f ? box.Width() / local.Width()
                                               : 0.0f;
    // Written as a negated comparison so that a NaN scale is rejected as well.
    if (!(scale > 0.0f) || !box.HasArea()) return;
    UiDrawItem item;
    item.What = UiDrawItem::Kind::Text;
    item.Source = Ref<GameObject>(&go);
    item.SortingOrder = order;
    item.Text = std::move(plain);
    item.PixelSize = static_cast<float>(text.FontSize()) * scale;
    item.Alignment = text.Alignment();
    glm::vec4 color = text.Color();
    color.a *= alpha;
    // A run has one colour, so gradients are sampled once, at the middle of the label.
    item.Color = ColorAt(Gradients(go), color, {0.5f, 0.5f});
    item.Box = box;
    Push(std::move(item));
  }

  /// `alpha`: the product of the canvas groups in effect above this object.
  void Visit(GameObject& go, bool underCanvas, int sortingOrder, float alpha, const Camera* eye) {
    // Returning here leaves out the children too, so an object never has to look at its parents'
    // active state.
    if (!go.ActiveSelf()) return;
    // One pass over the components: the walk runs every frame over every element.
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    const RectMask2D* mask = nullptr;
    // Up to four graphics fit here without allocating. A fifth sets moreGraphics, and the full
    // list is then fetched below.
    Graphic* graphics[4] = {};
    size_t graphicCount = 0;
    bool moreGraphics = false;
    for (const auto& owned : go.Components()) {
      Component* c = owned.get();
      if (auto* graphic = dynamic_cast<Graphic*>(c)) {
        if (graphicCount < 4) graphics[graphicCount++] = graphic; else moreGraphics = true;
      } else if (auto* r = dynamic_cast<const RectTransform*>(c)) {
        if (rect == nullptr) rect = r;
      } else if (auto* group = dynamic_cast<const CanvasGroup*>(c)) {
        // alpha is this call's own copy, so the group affects this object and its descendants.
        // With 0.5 from above, a group at 0.4 gives 0.2, or 0.4 when it ignores its parents.
        if (group->Enabled()) alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
      } else if (auto* cv = dynamic_cast<const Canvas*>(c)) {
        if (canvas == nullptr) canvas = cv;
      } else if (auto* m = dynamic_cast<const RectMask2D*>(c)) {
        if (mask == nullptr) mask = m;
      }
    }
    if (canvas != nullptr) {
      if (!canvas->Enabled()) return;
      // The outermost canvas decides between screen and world space; nested canvases inherit the
      // camera through eye.
      if (!underCanvas && canvas->GetRenderMode() == Canvas::RenderMode::WorldSpace) {
        eye = Camera::Main();
        if (eye == nullptr) return;  // nobody to see it with
      }
      // A nested canvas keeps the order it inherited unless it overrides sorting.
      if (!underCanvas || canvas->OverrideSorting()) sortingOrder = canvas->SortingOrder();
      underCanvas = true;
    }
    // Visiting a child can leave a different camera in Eye, so it is set from the argument before
    // anything here is projected.
    Eye = eye;
    bool clipPushed = false;
    if (underCanvas && rect != nullptr) {
      std::vector<Graphic*> all;
      if (moreGraphics) all = go.GetComponents<Graphic>();
      const size_t count = moreGraphics ? all.size() : graphicCount;
      for (size_t i = 0; i < count; ++i) {
        Graphic* graphic = moreGraphics ? all[i] : graphics[i];
        if (!graphic->IsActive()) continue;
        if (alpha > 0.0f && graphic->Color().a > 0.0f) {
          if (const auto* image = dynamic_cast<const Image*>(graphic)) {
            AddImage(go, *image, *rect, sortingOrder, alpha);
          } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
            AddText(go, *text, *rect, sortingOrder, alpha);
          }
        }
        // Counts active graphics whether or not they produced an item. Gaps do no harm, because
        // the sort compares these numbers and nothing else.
        ++NextDraw;
      }
      Rect r;
      // The mask is pushed after the object's own graphics, so it cuts the children and not the
      // object itself.
      if (mask != nullptr && mask->Enabled() && ScreenBox(*rect, r)) {
        Rect clip = r;
        if (!Clips.empty()) {
          const glm::vec2 lo = glm::max(Clips.back().Min, r.Min);
          // Taking the larger of lo and the upper bound stops separate masks from giving a
          // negative size: 0..100 and 150..200 become 150..150.
          const glm::vec2 hi = glm::max(lo, glm::min(Clips.back().Max(), r.Max()));
          clip = Rect::FromMinMax(lo, hi);
        }
        Clips.push_back(clip);
        clipPushed = true;
      }
    }
    for (size_t i = 0; i < go.ChildCount(); ++i) Visit(*go.Child(i), underCanvas, sortingOrder, alpha, eye);
    Eye = eye;
    // Must match the push above, or this mask would go on clipping the siblings that follow.
    if (clipPushed) Clips.pop_back();
  }
};

}  // namespace

std::vector<glm::vec2> FillTriangles(Image::FillMethod method, float amount, int origin, bool clockwise) {
  const float a = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
  if (a <= 0.0f) return {};
  // Wraps any origin into 0..3, negative ones included: -1 becomes 3.
  const int o = ((origin % 4) + 4) % 4;
  switch (method) {
    case Method::Horizontal:
      // Even origins grow from the left, odd ones from the right: amount 0.25 with origin 1 covers
      // x from 0.75 to 1.
      return (o % 2) == 0 ? Box(0.0f, 0.0f, a, 1.0f) : Box(1.0f - a, 0.0f, 1.0f, 1.0f);
    case Method::Vertical:
      return (o % 2) == 0 ? Box(0.0f, 0.0f, 1.0f, a) : Box(0.0f, 1.0f - a, 1.0f, 1.0f);
    case Method::Radial90: {
      // Origins: bottom-left, top-left, top-right, bottom-right; the fill opens from the corner.
      const glm::vec2 centres[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
      const float inward[4] = {45.0f, -45.0f, -135.0f, 135.0f};
      // inward points along the diagonal into the square, and 45 degrees to either side lies an
      // edge. Origin 0 counter-clockwise starts at 0 degrees, along the bottom, and at amount 0.5
      // reaches the opposite corner; clockwise it starts at 90.
      const float start = (inward[o] + (clockwise ? 45.0f : -45.0f)) * kDegrees;
      return Sector(centres[o], start, (clockwise ? -90.0f : 90.0f) * a * kDegrees);
    }
    case Method::Radial180: {
      // Origins: bottom, left, top, right edge; the fill turns about that edge's middle.
      const glm::vec2 centres[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
      const float inward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
      // The fill starts along the edge itself. Origin 0 clockwise starts at 180 degrees, pointing
      // left, and at amount 0.5 has turned to straight up.
      const float start = (inward[o] + (clockwise ? 90.0f : -90.0f)) * kDegrees;
      return Sector(centres[o], start, (clockwise ? -180.0f : 180.0f) * a * kDegrees);
    }
    case Method::Radial360: {
      // Origins: bottom, right, top, left; the fill turns about the centre.
      const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
      return Sector({0.5f, 0.5f}, starts[o] * kDegrees, (clockwise ? -360.0f : 360.0f) * a * kDegrees);
    }
  }
  return Box(0.0f, 0.0f, 1.0f, 1.0f);
}

std::vector<UiDrawItem> BuildUiDrawList(const World& world) {
  std::vector<UiDrawItem> items;
  Walk walk;
  walk.Out = &items;
  // Roots start outside any canvas with full alpha and no camera; graphics are skipped until a
  // canvas is met on the way down.
  for (const auto& root : world.Roots()) walk.Visit(*root, false, 0, 1.0f, nullptr);
  // Sorting order first, then the walk's order: the event system's topmost-first order reversed.
  std::vector<size_t> index(items.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = i;
  // Indices are sorted rather than items, because walk.Order is looked up by an item's original
  // position. The items are then moved once each into place.
  std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
    if (items[a].SortingOrder != items[b].SortingOrder) return items[a].SortingOrder < items[b].SortingOrder;
    return walk.Order[a] < walk.Order[b];
  });
  std::vector<UiDrawItem> sorted;
  sorted.reserve(items.size());
  for (size_t i : index) sorted.push_back(std::move(items[i]));
  return sorted;
}

}  // namespace engine::desktop
