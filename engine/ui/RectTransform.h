#pragma once
// The rectangle of a UI element, placed relative to its parent's rectangle.
//
// The element's rectangle has the size `parentSize * (AnchorMax - AnchorMin) + SizeDelta` and its
// pivot sits at `AnchoredPosition` from the anchor reference point (the point between the anchors
// that matches the pivot). All of these are in the parent's local units; the object's Transform
// carries the result (local x and y of the pivot), together with its rotation, scale and z, so the
// element's place on screen is its world pose. Screen-space canvases map world x and y to screen
// pixels (origin bottom-left, y up).
//
// The anchored position is kept when the parent's rectangle changes (the element follows its
// anchors). Moving the Transform directly (a tween, SetParent keeping the world pose) moves the
// element; its anchored position is then read back from where it went.

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/ui/Rect.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform final : public UIBehaviour {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  /// The object's rectangle transform; one is added when it has none.
  static RectTransform& Of(GameObject& object);

  glm::vec2 AnchorMin() const { return anchorMin_; }
  glm::vec2 AnchorMax() const { return anchorMax_; }
  glm::vec2 Pivot() const { return pivot_; }
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  glm::vec2 AnchoredPosition() const;
  /// Changing anchors, pivot or size keeps the anchored position (the rectangle moves around it)
  /// and keeps the children's anchored positions.
  void SetAnchorMin(glm::vec2 value);
  void SetAnchorMax(glm::vec2 value);
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 value);
  void SetSizeDelta(glm::vec2 value);
  void SetAnchoredPosition(glm::vec2 value);
  /// Distances of the lower-left / upper-right corners from their anchors.
  glm::vec2 OffsetMin() const;
  glm::vec2 OffsetMax() const;
  void SetOffsetMin(glm::vec2 value);
  void SetOffsetMax(glm::vec2 value);
  /// Sizes along one axis to `size` whatever the anchors are.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Anchors to one edge of the parent, `inset` away from it, with `size` along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  /// Sets anchors, pivot, size delta and anchored position in one change.
  void SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 sizeDelta,
                 glm::vec2 anchoredPosition);

  /// The rectangle in local units relative to the pivot (the pivot is at the origin).
  Rect GetRect() const;
  /// The four corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  /// The axis-aligned bounds of the world corners' x and y. For a screen-space canvas this is the
  /// element's rectangle in screen pixels.
  Rect GetWorldRect() const;
  /// The rectangle on screen; the same as GetWorldRect for screen-space canvases.
  Rect ScreenRect() const { return GetWorldRect(); }
  /// The screen point as a point of the local rectangle's plane; false when the element is
  /// squashed flat (a zero scale) so that no point maps onto it.
  bool ScreenPointToLocal(glm::vec2 screen, glm::vec2& local) const;
  /// Whether the screen point falls inside the (possibly rotated or scaled) rectangle.
  bool ContainsScreenPoint(glm::vec2 screen) const;

  /// The parent's rectangle transform, or null.
  RectTransform* ParentRect() const;

  /// Brings the Transform up to date with the anchored position (after the parent changed size,
  /// or the object moved to another parent), for this element and its descendants.
  void Refresh() const;

  Component* CloneOnto(GameObject& target) const override;

 protected:
  void Awake() override {}

 private:
  friend class Canvas;
  friend class LayoutGroup;
  /// What layout groups do to a child: anchors it to the parent's left (x) or top (y) edge with
  /// its scaled rectangle starting `pos` from that edge, `size` long.
  void DriveAlongAxis(int axis, float pos, float size, float scale);
  glm::vec2 ParentSize() const;
  glm::vec2 AnchorReference() const;
  glm::vec2 LocalSize() const;
  /// Reads back a Transform moved from outside, or writes the anchored position into it.
  void Sync() const;
  void SyncSubtree() const;
  /// Runs `change` on the fields with the subtree synchronised before and after.
  template <class F>
  void Change(F&& change);

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
  mutable glm::vec2 anchored_{0.0f};
  /// The local x and y last written to (or read from) the Transform; a difference means someone
  /// else moved it.
  mutable glm::vec2 placed_{0.0f};
  mutable bool synced_ = false;
};

}  // namespace engine
