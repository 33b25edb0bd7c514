#pragma once
// One shop tile: a currency pack or a loot box, paid with an in-game currency or by watching a
// rewarded advertisement (placement "shop_" + the entry's UID). Also used by the in-battle shop,
// where a currency pack is bought as in the lobby (without the flight or the notice).
//
// Boxes are opened at once, never put into a slot: a box the player paid for (with currency or an
// advertisement) cannot be lost to full slots. A currency box is opened first and charged after,
// through the loot-box controller; a box the catalogue lacks is neither paid nor opened.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/lootbox/FLootBox.h"
#include "game/core/config/ShopItemData.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace QV {

class UIResView;
class UIChestDescription;

class UIShopItem : public engine::Component {
 public:
  engine::Ref<engine::Text> PriceText;
  engine::Ref<engine::Text> AmountText;
  engine::Ref<engine::Image> MainImage;
  engine::Ref<engine::GameObject> AdView;
  engine::Ref<engine::GameObject> PayView;
  engine::Ref<::QV::UIResView> HardPriceView;
  engine::Ref<engine::Button> MainButton;
  engine::Ref<engine::Text> BoxNameText;
  engine::Ref<::QV::UIChestDescription> UIChestDescription;
  bool bForAds = false;
  ShopItemData SIData;
  bool bIsBox = false;
  /// Raised when a box tile is filled with a box the catalogue knows; the tile's template binds
  /// its reward summary here.
  engine::Event<const HBPlugin::FLootBox&> OnBoxShown;

  /// Fills the tile for the entry (bIsBox: a loot-box entry).
  void InitWithData(const ShopItemData& Data, bool bBox);
  void OnButtonClick();
  /// A box entry: the lobby's box popup, which buys one to five boxes through TryBuyLootbox.
  void OnInfoClick();
  /// Pays Count boxes and opens them at once; false (NO_RES notice, nothing paid) when the
  /// currency is short, false (logged, nothing paid) for a box the catalogue lacks.
  bool TryBuyLootbox(int Count);

 private:
  void OnFinishAds(bool bSuccess);
};

}  // namespace QV
