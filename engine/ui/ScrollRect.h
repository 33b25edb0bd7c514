#pragma once
// A view onto content larger than it. The scroll position is normalised per axis: x 0 shows the
// content's left end, 1 its right end; y 0 its bottom, 1 its top. Positions are clamped to [0, 1]
// (there is no elastic overscroll and no inertia).
//
// The position is kept here and the content is placed from it at every canvas update (so the view
// keeps its place when the content grows); content moved by other code is read back into the
// position first. On an axis where the content fits the view the content is left where it is.
// A person scrolls by dragging anywhere in the view: the content follows the pointer.

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class ScrollRect : public UIBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  RectTransform* Content() const { return content_.Get(); }
  void SetContent(RectTransform* content);
  /// The visible area; this element's own rectangle when none is set.
  RectTransform* Viewport() const { return viewport_.Get(); }
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  bool Horizontal() const { return horizontal_; }
  bool Vertical() const { return vertical_; }
  void SetHorizontal(bool value) { horizontal_ = value; }
  void SetVertical(bool value) { vertical_ = value; }

  /// (0, 1), the top-left, until set.
  glm::vec2 NormalizedPosition() const { return normalized_; }
  /// Clamped to [0, 1] per axis; a NaN component is ignored. Raises OnValueChanged when it changes.
  void SetNormalizedPosition(glm::vec2 position);
  float HorizontalNormalizedPosition() const { return normalized_.x; }
  float VerticalNormalizedPosition() const { return normalized_.y; }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, normalized_.y}); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({normalized_.x, value}); }

  Event<glm::vec2> OnValueChanged;

  /// Places the content for the position (reading back an outside move first); canvas updates
  /// call it after the layouts.
  void UpdatePlacement();

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  bool IsDragging() const { return dragging_; }

  Component* CloneOnto(GameObject& target) const override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  /// Enabled scroll views are listed with the world's event system, so canvas updates place
  /// them without searching the canvas.
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Bounds {
    Rect View;
    Rect Content;
  };
  const RectTransform& ViewRect() const;
  /// The view's and the content's rectangles in the view's local units; false without content.
  bool GetBounds(Bounds& out) const;
  void PlaceContent();
  /// Clamps and keeps the position; true when it changed.
  bool Store(glm::vec2 position);

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  glm::vec2 normalized_{0.0f, 1.0f};
  glm::vec2 placedAnchored_{0.0f};
  bool placed_ = false;
  bool dragging_ = false;
};

}  // namespace engine
