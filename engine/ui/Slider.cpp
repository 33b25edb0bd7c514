/*
 * Value changes from code and from the pointer meet in Set, which limits the value, updates the
 * visuals and only then notifies. UpdateVisuals maps the normalised value to anchors of the fill
 * and handle inside their parents, so they follow later size changes without further work here.
 * Pointer input runs the mapping backwards, from a screen point to a fraction to a value.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/ui/Image.h"

namespace engine {

float Slider::Clamped(float value) const {
  const float clamped = MathUtil::Clamp(value, min_, max_);
  return wholeNumbers_ ? MathUtil::Round(clamped) : clamped;
}

void Slider::Set(float value, bool notify) {
  if (std::isnan(value)) return;
  const float next = Clamped(value);
  // Compared after limiting, so setting 5 on a 0 to 1 slider already at 1 neither redraws nor
  // notifies.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) RaiseFromCopy(OnValueChanged, next);
}

void Slider::SetMinValue(float value) {
  if (std::isnan(value) || value == min_) return;
  min_ = value;
  // Visuals first: the change listeners may destroy the slider.
  UpdateVisuals();
  // Fits the current value to the new range: 0.2 becomes 0.5 when the minimum rises to 0.5. If the
  // value still fits, Set returns early, yet its relative place has changed, which is why the
  // visuals are updated separately above.
  Set(value_, true);
}

void Slider::SetMaxValue(float value) {
  if (std::isnan(value) || value == max_) return;
  max_ = value;
  // Visuals first: the change listeners may destroy the slider.
  UpdateVisuals();
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool value) {
  if (wholeNumbers_ == value) return;
  wholeNumbers_ = value;
  UpdateVisuals();
  Set(value_, true);
}

float Slider::NormalizedValue() const {
  // Keeps an empty range from leading to a division by zero.
  if (MathUtil::Approximately(min_, max_)) return 0.0f;
  return MathUtil::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float value) {
  if (std::isnan(value)) return;
  // The result still goes through Set, so with whole numbers on a 0 to 10 range, 0.34 gives 3.4
  // and is stored as 3.
  SetValue(MathUtil::Lerp(min_, max_, value));
}

void Slider::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
  fillRect_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

glm::vec4 Slider::FillColor() const {
  if (const RectTransform* fill = fillRect_.Get()) {
    if (const auto* image = fill->Owner().GetComponent<Image>()) return image->Color();
  }
  return fillColor_;
}

void Slider::SetFillColor(const glm::vec4& color) {
  // Kept even when an image takes the colour, so FillColor has it to return if the fill later goes
  // away.
  fillColor_ = color;
  if (RectTransform* fill = fillRect_.Get()) {
    if (auto* image = fill->Owner().GetComponent<Image>()) image->SetColor(color);
  }
}

int Slider::AxisIndex() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  const int axis = AxisIndex();
  if (RectTransform* fill = fillRect_.Get()) {
    glm::vec2 lo(0.0f);
    glm::vec2 hi(1.0f);
    auto* image = fill->Owner().GetComponent<Image>();
    // A Filled image shows the value by its fill amount, so its anchors stay at the full area;
    // shrinking them too would apply the value twice.
    if (image != nullptr && image->GetType() == Image::Type::Filled) {
      image->SetFillAmount(t);
    } else if (Reversed()) {
      // At t = 0.3 a reversed fill spans 0.7 to 1, a normal one 0 to 0.3. The other axis keeps the
      // full 0 to 1.
      lo[axis] = 1.0f - t;
    } else {
      hi[axis] = t;
    }
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect_.Get()) {
    glm::vec2 lo(0.0f);
    glm::vec2 hi(1.0f);
    // Both anchors meet at one point, so the handle's length along this axis comes from its size
    // delta alone and doesn't change with the value.
    lo[axis] = hi[axis] = Reversed() ? 1.0f - t : t;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::UpdateFromPointer(const PointerEventData& eventData) {
  // The area the fill or the handle moves in, else the slider itself.
  const RectTransform* area = nullptr;
  if (const RectTransform* handle = handleRect_.Get()) area = handle->ParentRect();
  if (area == nullptr) {
    if (const RectTransform* fill = fillRect_.Get()) area = fill->ParentRect();
  }
  if (area == nullptr) area = &GetRectTransform();
  glm::vec2 local(0.0f);
  if (!area->ScreenPointToLocal(eventData.Position, local)) return;
  const Rect rect = area->GetRect();
  const int axis = AxisIndex();
  if (!(rect.Size[axis] > 0.0f)) return;
  // On an area from -100 to 100, a press at local 50 gives 150 / 200 = 0.75, or 0.25 when
  // reversed. Presses beyond the ends stop at 0 or 1.
  float t = MathUtil::Clamp01((local[axis] - rect.Min[axis]) / rect.Size[axis]);
  if (Reversed()) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  // The base records the press first; updating the value comes last because its listeners may
  // destroy the slider.
  Selectable::OnPointerDown(eventData);
  if (IsActive() && IsInteractable()) UpdateFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  // Checked again on every drag event, so switching the slider off partway through a drag stops
  // the value from following.
  if (IsActive() && IsInteractable()) UpdateFromPointer(eventData);
}

Component* Slider::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<Slider>();
  if (copy == nullptr) return nullptr;
  CopySelectable(*copy);
  copy->min_ = min_;
  copy->max_ = max_;
  // Written straight to the field, so copying the value doesn't go through Set and raises no
  // event.
  copy->value_ = value_;
  copy->wholeNumbers_ = wholeNumbers_;
  copy->direction_ = direction_;
  copy->fillRect_ = fillRect_;
  copy->handleRect_ = handleRect_;
  copy->fillColor_ = fillColor_;
  return copy;
}

void Slider::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  fillRect_ = map.Remap(fillRect_);
  handleRect_ = map.Remap(handleRect_);
}

}  // namespace engine
