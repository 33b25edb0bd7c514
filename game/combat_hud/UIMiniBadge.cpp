/*
 * Pops a badge image in with a delayed scale tween and reports where it landed. Show makes the
 * image transparent and requests its sprite; the tween's start reveals it and plays its sound, and
 * the tween's end sets the in-place flag and calls OnInPlace. The callbacks hold Refs and look
 * them up again, since the badge or its image may be gone by then.
 */
#include "game/combat_hud/UIMiniBadge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "framework/audio/Audio.h"
#include "game/core/config/Assets.h"

namespace QV {

void UIMiniBadge::Show(const std::string& Id, int Index, std::function<void(const glm::vec3&)> OnInPlace) {
  bInPlace_ = false;
  engine::Image* image = MainImage.Get();
  // Without an image nothing is animated and OnInPlace is not called.
  if (image == nullptr) return;
  engine::Ref<engine::Image> imageRef(image);
  Assets::LoadSpriteByName(
      "Badges", Id,
      [imageRef](std::shared_ptr<const engine::Sprite> sprite) {
        if (engine::Image* i = imageRef.Get(); i != nullptr && sprite) i->SetSprite(sprite);
      },
      this);
  engine::Transform& t = image->GetTransform();
  t.SetLocalScale(glm::vec3(2.0f));
  image->SetColor(glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
  // With the default Delay of 0.3, index 0 starts at once and index 2 after 0.6 seconds.
  engine::DOScale(t, 1.0f, 0.3f)
      .SetEase(engine::Ease::OutBack)
      .SetDelay(Delay * static_cast<float>(Index))
      .OnStart([imageRef, Id] {
        if (engine::Image* i = imageRef.Get()) i->SetColor(glm::vec4(1.0f));
        if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound("Voice" + Id);
      })
      .OnComplete([self = engine::Ref<UIMiniBadge>(this), imageRef, OnInPlace = std::move(OnInPlace)] {
        UIMiniBadge* badge = self.Get();
        engine::Image* i = imageRef.Get();
        if (badge == nullptr || i == nullptr) return;
        badge->bInPlace_ = true;
        if (OnInPlace) OnInPlace(i->GetTransform().Position());
      });
}

void UIMiniBadge::OnDestroy() {
  if (engine::Image* image = MainImage.Get()) engine::DOKill(image->GetTransform());
}

}  // namespace QV
