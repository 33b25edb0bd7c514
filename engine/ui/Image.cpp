/*
 * Keeps an image's fill amount in range, reports its sprite's pixel size to the layout and clones
 * its settings.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  // A stored NaN would fail the comparison in DrawsAnything and hide a Filled image.
  if (std::isnan(amount)) return;
  fillAmount_ = MathUtil::Clamp01(amount);
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  GetRectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, static_cast<float>(sprite_->Width));
  GetRectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, static_cast<float>(sprite_->Height));
}

// Without a sprite this is 0, a real opinion, unlike the negative default of ILayoutElement.
float Image::PreferredWidth() const { return sprite_ ? static_cast<float>(sprite_->Width) : 0.0f; }
float Image::PreferredHeight() const { return sprite_ ? static_cast<float>(sprite_->Height) : 0.0f; }

Component* Image::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<Image>();
  if (copy == nullptr) return nullptr;
  CopyGraphic(*copy);
  // The clone shares the sprite; it is not duplicated.
  copy->sprite_ = sprite_;
  copy->type_ = type_;
  copy->fillMethod_ = fillMethod_;
  copy->fillAmount_ = fillAmount_;
  copy->fillOrigin_ = fillOrigin_;
  copy->fillClockwise_ = fillClockwise_;
  copy->preserveAspect_ = preserveAspect_;
  return copy;
}

}  // namespace engine
