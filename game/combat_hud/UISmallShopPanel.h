#pragma once
// The small in-battle shop: the lobby shop's hard-currency offers (every shop entry that gives
// "HARD"), each on the lobby's own shop tile and bought through it, so the player short of hard
// currency can top up without leaving the battle. The balance follows every change of the
// player's hard currency. Made from its template by the HUD root for each opening and gone when
// closed; its close button tells the opener (false) once.
//
// Tiles are named after their entry's UID, so a script presses e.g.
// "CombatHUD/SmallShop/Inner/Tiles/HARD_ADS/MainButton".

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/ui/PopupPanel.h"

namespace engine {
class AssetRegistry;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace QV {

class Inventory;

class UISmallShopPanel : public HBPlugin::PopupPanel {
 public:
  /// The small shop's own template.
  static constexpr const char* kTemplateAddress = "Combat/HUD/SmallShop";

  /// The tile template (the lobby shop's hard-pack tile).
  std::string ItemHardReference;
  /// The tiles' parent.
  engine::Ref<engine::GameObject> Parent;
  /// The player's hard currency, digits only.
  engine::Ref<engine::Text> OwnedHardLabel;
  /// Closes the shop and tells the opener.
  engine::Ref<engine::Button> CloseB;
  std::function<void(bool)> CloseCallback;

  UISmallShopPanel();

  /// Keeps the callback, shows the balance, spawns a tile per hard-currency entry of the shop
  /// list (in list order), then shows.
  void Init(std::function<void(bool)> CloseCallbackToSet);
  void OnCloseClick();
  /// Tiles on show (arrived and filled).
  int TileCount() const { return tiles_; }

  /// Registers the small shop's template, and the shop tiles it uses, once per registry.
  static void RegisterTemplates(engine::AssetRegistry& Registry);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnResChange(HBPlugin::Item& Changed, int32_t Delta, bool bInstant);
  void Tell(bool bBought);

  Inventory* subscribed_ = nullptr;
  int tiles_ = 0;
};

}  // namespace QV
