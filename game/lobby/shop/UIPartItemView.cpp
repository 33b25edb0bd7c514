#include "game/lobby/shop/UIPartItemView.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/config/Assets.h"
#include "game/core/config/Configs.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/shop/UIRarityPart.h"

namespace Davud {

void UIPartItemView::InitRewardItem(const HBPlugin::Item* Reward, int Index, Callback OnDeal,
                                    std::optional<HBPlugin::ItemWithPrice> Price) {
  if (Reward == nullptr) {
    engine::Log::Error("MechPart is null!", this);
    return;
  }
  DealCallback = std::move(OnDeal);
  DealIndex = Index;
  DealItemWithPrice = std::move(Price);
  MyItem = *Reward;
  MechPartData = ::QV::Configs::GetMechPartInfo(MyItem.UID).value_or(FMechPart());
  if (!MechPartData.IsEmpty()) {
    engine::Ref<engine::Image> image = MainImage;
    ::QV::Assets::LoadSpriteByName(MechPartData.ItemType() + "Atlas", MyItem.UID,
                                   [image](std::shared_ptr<const engine::Sprite> sprite) {
                                     // A failed load keeps the picture the card had.
                                     if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(sprite);
                                   });
  }
  if (engine::Text* amount = AmountText.Get()) {
    amount->Owner().SetActive(MyItem.Amount > 0);
    if (MyItem.Amount > 0) amount->SetText("x" + std::to_string(MyItem.Amount));
  }
  if (::QV::UIResView* price = PriceView.Get()) {
    const bool priced = DealItemWithPrice && DealItemWithPrice->Cost;
    price->Owner().SetActive(priced);
    if (priced) price->SetBoth(&*DealItemWithPrice->Cost, false);
  }
  if (UIRarityPart* rarity = UIRarityIndication.Get(); rarity != nullptr && !MechPartData.IsEmpty()) {
    rarity->SetRarity(MechPartData);
  }
}

void UIPartItemView::InitSkinView(const std::string& SkinUID) {
  engine::Ref<engine::Image> image = MainImage;
  ::QV::Assets::LoadSpriteByName("ColorItemsAtlas", SkinUID + "_Icon",
                                 [image](std::shared_ptr<const engine::Sprite> sprite) {
                                   if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(sprite);
                                 });
}

void UIPartItemView::OnClick() {
  if (!DealCallback || DealIndex < 0) {
    engine::Log::Warning("UIPartItemView: no deal in this slot", this);
    return;
  }
  DealCallback(DealIndex, MyItem, DealItemWithPrice);
}

void UIPartItemView::ToggleButton(bool bOn) {
  if (engine::Button* button = Btn.Get()) button->SetInteractable(bOn);
}

}  // namespace Davud
