/*
 * Fills an icon and an amount label from an item or from separate values. SetBoth and SetForReward
 * both go through SetSprite and SetAmount, but only the latter stores the item for GetItem. The
 * label changes at once, while the icon changes when the sprite loader calls back.
 */
#include "game/lobby/UIResView.h"

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/config/Assets.h"

namespace QV {

void UIResView::SetBoth(const HBPlugin::Item* ItemToShow, bool bUseX) {
  if (ItemToShow == nullptr || ItemToShow->UID.empty()) return;
  if (ItemToShow->UID == "FREE") engine::Log::Info("FREE!", this);
  SetSprite(ItemToShow->Type, ItemToShow->UID);
  SetAmount(ItemToShow->Amount, bUseX);
}

void UIResView::SetSprite(const std::string& Type, const std::string& Sprite) {
  // The callback holds its own reference and resolves it on arrival, so an image destroyed in the
  // meantime is skipped.
  engine::Ref<engine::Image> image = ResImage;
  Assets::LoadSpriteByName(
      Type, Sprite,
      [image](std::shared_ptr<const engine::Sprite> sprite) {
        // A null sprite keeps the picture already shown.
        if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(std::move(sprite));
      },
      this);
}

void UIResView::SetAmount(int Amount, bool bUseX) {
  if (engine::Text* t = ResAmount.Get()) t->SetText((bUseX ? "x" : "") + std::to_string(Amount));
}

void UIResView::SetAmountRange(int Min, int Max) {
  if (engine::Text* t = ResAmount.Get()) t->SetText(std::to_string(Min) + " - " + std::to_string(Max));
}

void UIResView::SetTextColor(const glm::vec4& Color) {
  if (engine::Text* t = ResAmount.Get()) t->SetColor(Color);
}

void UIResView::SetForReward(const HBPlugin::Item& Reward) {
  Item = Reward;
  SetAmount(Reward.Amount, false);
  SetSprite("ShopResources", Reward.UID + "_1");
  EnableShadow(true);
}

}  // namespace QV
