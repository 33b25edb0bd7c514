#pragma once
// The shop: hard-currency packs, soft-currency packs, loot boxes and the running sales, each a
// tile spawned from a template. Tiles are named after their entry's UID (a sale tile after the
// sale's UID), so a script presses e.g. "Hub/Panels/ShopPanel/Window/Boxes/BOX_RARE/MainButton".
//
// The sale group is built by the first list of sales and afterwards only trimmed: a sale that
// leaves the list hides its tile. SalesAmount counts the tiles still shown, so the group stays as
// long as one of them does.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/ui/BigPanel.h"
#include "game/core/config/FSaleData.h"

namespace engine {
class AssetRegistry;
class GameObject;
}  // namespace engine

namespace QV {

class SalesCTR;
class UIShopSaleView;

class UIShopPanel : public HBPlugin::BigPanel {
 public:
  static constexpr const char* ItemHardReference = "Lobby/Shop/HardTile";
  static constexpr const char* ItemSoftReference = "Lobby/Shop/SoftTile";
  static constexpr const char* ItemBoxReference = "Lobby/Shop/BoxTile";
  static constexpr const char* SaleViewReference = "Lobby/Shop/SaleTile";

  engine::Ref<engine::GameObject> Hards;
  engine::Ref<engine::GameObject> Softs;
  engine::Ref<engine::GameObject> Boxes;
  engine::Ref<engine::GameObject> Sales;
  std::vector<engine::Ref<engine::GameObject>> Instances;
  engine::Ref<::QV::SalesCTR> SalesCTR;
  /// Sale tiles shown (or on their way); 0: no sale group.
  int SalesAmount = 0;

  /// Keeps the controller, listens to its sales, and spawns a tile per shop entry that gives
  /// something, in list order.
  void Preload(::QV::SalesCTR* Controller);
  void OnSalesRecalculated(const std::vector<HBPlugin::FSaleData>* List);

  /// Registers the tile templates once per registry.
  static void RegisterTemplates(engine::AssetRegistry& Registry);
  /// Builds the panel (hidden) under `parent`.
  static UIShopPanel* Build(engine::GameObject* parent);

 protected:
  void OnDestroy() override;

 private:
  void CreateSales(const std::vector<HBPlugin::FSaleData>& List);
  void SpawnTile(const std::string& Ref, engine::GameObject* Parent, const std::string& Name, int Index,
                 std::function<void(engine::GameObject&)> OnReady);
  bool bSalesBuilt = false;
  /// UIDs of the sales whose tiles are shown.
  std::vector<std::string> shownSales_;
  std::vector<engine::Ref<UIShopSaleView>> saleTiles_;
  int tilesPerGroup_[4] = {0, 0, 0, 0};
};

}  // namespace QV
