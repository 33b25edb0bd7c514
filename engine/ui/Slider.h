#pragma once
// A value between a minimum and a maximum, shown by a fill and a handle, set by code or by a
// person pressing or dragging along it (while interactable).
//
// Every value is clamped to [MinValue, MaxValue] (the minimum wins if they cross) and, with
// WholeNumbers, rounded (halves to even). OnValueChanged is raised only when the value really
// changes, also when a new minimum or maximum moves it.

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  float Value() const { return value_; }
  bool WholeNumbers() const { return wholeNumbers_; }
  /// NaN is ignored by every setter.
  void SetMinValue(float value);
  void SetMaxValue(float value);
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  void SetWholeNumbers(bool value);
  /// Where the value lies between min and max, 0..1 (0 when they are equal).
  float NormalizedValue() const;
  void SetNormalizedValue(float value);

  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction direction);

  /// The rectangle stretched to show the value (a Filled image gets its fill amount instead).
  RectTransform* FillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* rect);
  /// The rectangle moved along to the value.
  RectTransform* HandleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* rect);
  /// The fill's image colour; kept here when there is no fill image.
  glm::vec4 FillColor() const;
  void SetFillColor(const glm::vec4& color);

  Event<float> OnValueChanged;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;

  Component* CloneOnto(GameObject& target) const override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override { UpdateVisuals(); }

 private:
  void Set(float value, bool notify);
  float Clamped(float value) const;
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEventData& eventData);
  int AxisIndex() const;
  bool Reversed() const;

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  glm::vec4 fillColor_{1.0f};
};

}  // namespace engine
