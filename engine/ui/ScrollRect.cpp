/*
 * Keeps a normalised scroll position and converts it to and from the place of the content,
 * measuring both rectangles in the view's local units. PlaceContent turns the position into a move
 * of the content and remembers where it left it. UpdatePlacement compares against that memory to
 * notice outside moves, reads them back, then places again. Dragging turns pointer movement into a
 * new position and goes through the same setter as code does.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"

namespace engine {

// Clearing placed_ stops the next update from comparing the new content with the old one's
// remembered place. The new content is moved to the kept scroll position instead of being read
// back into it.
void ScrollRect::SetContent(RectTransform* content) {
  content_ = content;
  placed_ = false;
}

const RectTransform& ScrollRect::ViewRect() const {
  const RectTransform* view = viewport_.Get();
  return view != nullptr ? *view : GetRectTransform();
}

// The content's corners go through world space into the view's local space, so differing parents,
// scales or rotations don't matter. Rotated content is measured by the upright box around its
// corners.
bool ScrollRect::GetBounds(Bounds& out) const {
  const RectTransform* content = content_.Get();
  if (content == nullptr) return false;
  const RectTransform& view = ViewRect();
  out.View = view.GetRect();
  const Transform& viewTransform = view.GetTransform();
  const auto corners = content->GetWorldCorners();
  glm::vec2 lo(viewTransform.InverseTransformPoint(corners[0]));
  glm::vec2 hi = lo;
  for (const glm::vec3& corner : corners) {
    const glm::vec2 p(viewTransform.InverseTransformPoint(corner));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  out.Content = Rect::FromMinMax(lo, hi);
  return true;
}

// Clamping comes before the comparison, so asking for 1.5 while already at 1 counts as no change
// and raises no event.
bool ScrollRect::Store(glm::vec2 position) {
  for (int axis = 0; axis < 2; ++axis) {
    if (std::isnan(position[axis])) position[axis] = normalized_[axis];
    position[axis] = MathUtil::Clamp01(position[axis]);
  }
  if (position == normalized_) return false;
  normalized_ = position;
  return true;
}

void ScrollRect::PlaceContent() {
  RectTransform* content = content_.Get();
  Bounds bounds;
  if (content == nullptr || !GetBounds(bounds)) return;
  const bool enabled[2] = {horizontal_, vertical_};
  glm::vec2 shift(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = bounds.Content.Size[axis] - bounds.View.Size[axis];
    if (!enabled[axis] || !(hidden > 0.0f)) continue;
    // The content's lower edge belongs normalized * hidden below the view's. With a view from 0 to
    // 100 and content 300 long, hidden is 200; at 0.25 the content must start at -50, so content
    // now starting at 0 shifts by -50.
    shift[axis] = (bounds.View.Min[axis] - normalized_[axis] * hidden) - bounds.Content.Min[axis];
  }
  if (shift != glm::vec2(0.0f)) {
    const Transform& view = ViewRect().GetTransform();
    // Subtracting the transformed origin drops the view's translation and keeps its rotation and
    // scale, which turns a local offset into a world one.
    const glm::vec3 worldShift = view.TransformPoint(glm::vec3(shift, 0.0f)) - view.TransformPoint(glm::vec3(0.0f));
    Transform& moved = content->GetTransform();
    moved.SetPosition(moved.Position() + worldShift);
  }
  // Read after the move and recorded even when nothing shifted; otherwise the next UpdatePlacement
  // would take this placement for someone else's.
  placedAnchored_ = content->AnchoredPosition();
  placed_ = true;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  const bool changed = Store(position);
  // Runs even when the position is unchanged, so content that was resized or moved meanwhile is
  // put back in line.
  PlaceContent();
  // Last: a listener may destroy the view.
  if (changed) RaiseFromCopy(OnValueChanged, glm::vec2(normalized_));
}

void ScrollRect::OnEnable() { EventSystem::Of(GetWorld()).AddScrollRect(*this); }

void ScrollRect::OnDisable() {
  if (EventSystem* events = EventSystem::Find(GetWorld())) events->RemoveScrollRect(*this);
}

void ScrollRect::UpdatePlacement() {
  RectTransform* content = content_.Get();
  if (content == nullptr) return;
  Bounds bounds;
  bool changed = false;
  if (placed_ && content->AnchoredPosition() != placedAnchored_ && GetBounds(bounds)) {
    // Someone moved the content: that is where the view now is.
    glm::vec2 position = normalized_;
    const bool enabled[2] = {horizontal_, vertical_};
    for (int axis = 0; axis < 2; ++axis) {
      const float hidden = bounds.Content.Size[axis] - bounds.View.Size[axis];
      // The inverse of the placement formula: content starting at -50 under a view starting at 0,
      // with 200 hidden, reads back as 0.25. Content pushed past an end is clamped by Store and
      // pulled back by the placement below.
      if (enabled[axis] && hidden > 0.0f) position[axis] = (bounds.View.Min[axis] - bounds.Content.Min[axis]) / hidden;
    }
    changed = Store(position);
  }
  PlaceContent();
  if (changed) RaiseFromCopy(OnValueChanged, glm::vec2(normalized_));
}

void ScrollRect::OnBeginDrag(PointerEventData& /*eventData*/) {
  if (IsActive()) dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !IsActive()) return;
  Bounds bounds;
  if (!GetBounds(bounds)) return;
  const RectTransform& view = ViewRect();
  glm::vec2 now(0.0f);
  glm::vec2 before(0.0f);
  // Both ends of the pointer's step are converted, so the difference is in the view's own units
  // even on a scaled or rotated canvas.
  if (!view.ScreenPointToLocal(eventData.Position, now) ||
      !view.ScreenPointToLocal(eventData.Position - eventData.Delta, before)) {
    return;
  }
  const glm::vec2 moved = now - before;
  glm::vec2 position = normalized_;
  const bool enabled[2] = {horizontal_, vertical_};
  for (int axis = 0; axis < 2; ++axis) {
    // With 200 units hidden, a drag of 20 to the right lowers x by 0.1.
    const float hidden = bounds.Content.Size[axis] - bounds.View.Size[axis];
    // The content follows the finger, so the view moves the other way.
    if (enabled[axis] && hidden > 0.0f) position[axis] -= moved[axis] / hidden;
  }
  SetNormalizedPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*eventData*/) { dragging_ = false; }

// placed_ and dragging_ are not copied: the clone is not mid-drag, and its first update places the
// content from the copied position. The references are those of the source until RemapReferences
// passes them through the map.
Component* ScrollRect::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<ScrollRect>();
  if (copy == nullptr) return nullptr;
  copy->content_ = content_;
  copy->viewport_ = viewport_;
  copy->horizontal_ = horizontal_;
  copy->vertical_ = vertical_;
  copy->normalized_ = normalized_;
  return copy;
}

void ScrollRect::RemapReferences(const CloneMap& map) {
  content_ = map.Remap(content_);
  viewport_ = map.Remap(viewport_);
}

}  // namespace engine
