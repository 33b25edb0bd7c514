#pragma once
// One mech-part card: picture, amount, optional price and the slot's button. The card keeps the
// slot it shows and calls the slot's callback when pressed; a card that was never given a deal
// (no callback, no slot) ignores presses.

#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/CloneMap.h"
#include "framework/items/Item.h"
#include "framework/items/ItemWithPrice.h"
#include "game/core/mech/FMechPart.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace QV {
class UIResView;
}

namespace Davud {

class UIRarityPart;

class UIPartItemView : public engine::Component, public engine::ICloneable {
 public:
  using Callback =
      std::function<void(int, const HBPlugin::Item&, const std::optional<HBPlugin::ItemWithPrice>&)>;

  engine::Ref<engine::Button> Btn;
  engine::Ref<engine::Image> MainImage;
  engine::Ref<engine::Text> AmountText;
  engine::Ref<::QV::UIResView> PriceView;
  /// Optional: the part's rarity colours, names and stars.
  engine::Ref<UIRarityPart> UIRarityIndication;
  FMechPart MechPartData;
  HBPlugin::Item MyItem;
  int DealIndex = -1;
  Callback DealCallback;
  std::optional<HBPlugin::ItemWithPrice> DealItemWithPrice;

  /// Shows the part item for slot `Index`; a null item logs "MechPart is null!" and changes nothing.
  void InitRewardItem(const HBPlugin::Item* Reward, int Index, Callback OnDeal,
                      std::optional<HBPlugin::ItemWithPrice> Price);
  /// Shows a skin's icon ("ColorItemsAtlas[<uid>_Icon]"); a failed load keeps the old picture.
  void InitSkinView(const std::string& SkinUID);
  void OnClick();
  void ToggleButton(bool bOn);

  /// A card under `parent`: "Rarity" (colours, names, five stars), "Button" (the picture),
  /// "Amount", and a hidden "Price" view when `bPrice`. The button is not wired.
  static UIPartItemView* Build(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                               glm::vec2 anchorMax, bool bPrice);

  /// A copy keeps the template's wiring (into its own subtree), not its deal.
  engine::Component* CloneOnto(engine::GameObject& target) const override;
  void RemapReferences(const engine::CloneMap& map) override;
};

}  // namespace Davud
