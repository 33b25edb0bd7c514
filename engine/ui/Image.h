#pragma once
// A sprite (or a plain colour when it has none) drawn over the element's rectangle, optionally
// filled only in part.

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  /// Null draws a plain rectangle in the colour.
  const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) {
    sprite_ = std::move(sprite);
    SetLayoutDirty();
  }
  /// The sprite's name; empty without a sprite.
  std::string SpriteName() const { return sprite_ ? sprite_->Name : std::string(); }

  Type GetType() const { return type_; }
  void SetType(Type type) {
    type_ = type;
    SetLayoutDirty();
  }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  /// The drawn part of a Filled image, 0..1; clamped, NaN ignored. Kept for other types too.
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  /// Which edge or corner the fill starts from (0 = left / bottom / bottom-left, as the method
  /// counts them).
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool value) { fillClockwise_ = value; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) {
    preserveAspect_ = value;
    SetLayoutDirty();
  }

  /// Sizes the element to the sprite's pixel size (nothing without a sprite).
  void SetNativeSize();
  /// False for a Filled image with nothing left to fill.
  bool DrawsAnything() const { return type_ != Type::Filled || fillAmount_ > 0.0f; }

  float MinWidth() const override { return 0.0f; }
  float MinHeight() const override { return 0.0f; }
  float PreferredWidth() const override;
  float PreferredHeight() const override;

  Component* CloneOnto(GameObject& target) const override;

 private:
  std::shared_ptr<const Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

}  // namespace engine
