/*
 * Fills a part card from a deal and reports that deal when the card is pressed. InitRewardItem
 * first stores the callback, slot, item and price in the card, then paints from those fields, and
 * OnClick hands the same fields to the callback. Build makes a card in code, while CloneOnto
 * followed by RemapReferences makes one from a template. The picture is set in a load callback,
 * apart from the other views.
 */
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
#include "game/lobby/LobbyWidgets.h"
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
  // Price is moved from here, so the code below must read DealItemWithPrice.
  DealItemWithPrice = std::move(Price);
  MyItem = *Reward;
  // A UID without part info falls back to a default part. When the part is empty, picture and
  // rarity stay as they were, while amount, price and deal still change.
  MechPartData = ::QV::Configs::GetMechPartInfo(MyItem.UID).value_or(FMechPart());
  if (!MechPartData.IsEmpty()) {
    // The callback holds a Ref to the image, so a sprite that arrives after the image is gone is
    // dropped.
    engine::Ref<engine::Image> image = MainImage;
    ::QV::Assets::LoadSpriteByName(MechPartData.ItemType() + "Atlas", MyItem.UID,
                                   [image](std::shared_ptr<const engine::Sprite> sprite) {
                                     // A failed load keeps the picture the card had.
                                     if (engine::Image* i = image.Get(); i != nullptr && sprite) i->SetSprite(sprite);
                                   });
  }
  if (engine::Text* amount = AmountText.Get()) {
    // An amount of 3 reads "x3"; zero or less hides the label.
    amount->Owner().SetActive(MyItem.Amount > 0);
    if (MyItem.Amount > 0) amount->SetText("x" + std::to_string(MyItem.Amount));
  }
  if (::QV::UIResView* price = PriceView.Get()) {
    // The price and its Cost can each be absent; Cost is dereferenced only when both are there.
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

// The card stacks from the bottom: price up to 0.2, amount up to 0.3, then the button, whose own
// image serves as MainImage.
UIPartItemView* UIPartItemView::Build(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                                      glm::vec2 anchorMax, bool bPrice) {
  namespace W = ::QV::LobbyWidgets;
  engine::GameObject* object = W::Element(name, parent, anchorMin, anchorMax);
  auto* view = object->AddComponent<UIPartItemView>();
  view->UIRarityIndication = W::R(UIRarityPart::Build("Rarity", object, true, true));
  engine::Button* button = W::Button("Button", object, {0.0f, 0.3f}, {1.0f, 1.0f});
  view->Btn = W::R(button);
  view->MainImage = W::R(button->Owner().GetComponent<engine::Image>());
  view->AmountText = W::R(W::Label("Amount", object, {0.0f, 0.2f}, {1.0f, 0.3f}));
  if (bPrice) {
    ::QV::UIResView* price = W::ResView("Price", object, {0.0f, 0.0f}, {1.0f, 0.2f});
    price->Owner().SetActive(false);
    view->PriceView = W::R(price);
  }
  return view;
}

// The copied references still point at the template's widgets until RemapReferences runs.
// DealIndex stays -1 in the clone, so a press only logs a warning until InitRewardItem fills it.
engine::Component* UIPartItemView::CloneOnto(engine::GameObject& target) const {
  auto* copy = target.AddComponent<UIPartItemView>();
  if (copy == nullptr) return nullptr;
  copy->Btn = Btn;
  copy->MainImage = MainImage;
  copy->AmountText = AmountText;
  copy->PriceView = PriceView;
  copy->UIRarityIndication = UIRarityIndication;
  return copy;
}

void UIPartItemView::RemapReferences(const engine::CloneMap& map) {
  Btn = map.Remap(Btn);
  MainImage = map.Remap(MainImage);
  AmountText = map.Remap(AmountText);
  PriceView = map.Remap(PriceView);
  UIRarityIndication = map.Remap(UIRarityIndication);
}

}  // namespace Davud
