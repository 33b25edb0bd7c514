/*
 * Spawns the shop's tiles asynchronously and keeps the sale group in step with the controller's
 * list. Preload subscribes to the controller and requests a tile per shop entry; the first
 * non-empty sales list then builds the sale tiles, and later lists only remove from them. Because
 * tiles arrive late, shownSales_ is the authority on which sales count, and both the list handler
 * and the tile callbacks consult it. OnDestroy ends the subscription and hands the finished tiles
 * back to the registry.
 */
#include "game/lobby/shop/UIShopPanel.h"

#include <algorithm>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/config/Configs.h"
#include "game/lobby/sales/SalesCTR.h"
#include "game/lobby/shop/UIShopItem.h"
#include "game/lobby/shop/UIShopSaleView.h"

namespace QV {

namespace {
/// Tiles side by side in a group, each this share of the group's width.
constexpr float kTileWidth = 1.0f / 6.0f;
}  // namespace

// Meant to run once: nothing is cleared first, so a second call would spawn the entries again,
// placed after the earlier tiles.
void UIShopPanel::Preload(::QV::SalesCTR* Controller) {
  SalesCTR = engine::Ref<::QV::SalesCTR>(Controller);
  if (Controller != nullptr) Controller->SalesCalculatedEvent.Add(this, &UIShopPanel::OnSalesRecalculated);
  const std::vector<ShopItemData>* entries = Configs::GetShopData();
  if (entries == nullptr) return;
  for (const ShopItemData& entry : *entries) {
    const HBPlugin::Item& data = entry.ItemWithPrice.Data;
    if (data.UID.empty()) continue;
    const bool box = data.Type == "LootBox";
    const char* ref = box ? ItemBoxReference : data.UID == "HARD" ? ItemHardReference : ItemSoftReference;
    engine::GameObject* parent = nullptr;
    // The group number only selects the position counter: 0 for hard currency, 1 for soft, 2 for
    // whatever goes under Boxes.
    int group = 2;
    if (data.Type == "Resource") {
      group = data.UID == "HARD" ? 0 : 1;
      parent = data.UID == "HARD" ? Hards.Get() : Softs.Get();
    } else {
      if (!box) engine::Log::Info("Wrong Type: " + data.Type, this);
      parent = Boxes.Get();
    }
    // The position is taken when the tile is requested, so tiles keep list order even if their
    // templates finish loading in another order.
    SpawnTile(ref, parent, entry.UID, tilesPerGroup_[group]++, [entry, box](engine::GameObject& tile) {
      if (UIShopItem* item = tile.GetComponent<UIShopItem>()) item->InitWithData(entry, box);
    });
  }
}

void UIShopPanel::SpawnTile(const std::string& Ref, engine::GameObject* Parent, const std::string& Name, int Index,
                            std::function<void(engine::GameObject&)> OnReady) {
  // A group that is not bound falls back to the panel's own object.
  if (Parent == nullptr) Parent = &Owner();
  engine::AssetHandle<engine::GameObject> handle = engine::AssetRegistry::Of(GetWorld()).InstantiateAsync(Ref, Parent);
  engine::Ref<UIShopPanel> self(this);
  handle.OnCompleted(this, [self, Name, Index, OnReady](const engine::AssetHandle<engine::GameObject>& done) {
    UIShopPanel* panel = self.Get();
    auto* tile = const_cast<engine::GameObject*>(done.Result());
    if (panel == nullptr || tile == nullptr) return;
    tile->SetName(Name);
    // Index 2 spans 0.333 to about 0.492: the tile takes 95 percent of its sixth, and the rest is
    // the gap to its neighbour.
    const float x = kTileWidth * static_cast<float>(Index);
    engine::RectTransform::Of(*tile).SetAnchors({x, 0.0f}, {x + kTileWidth * 0.95f, 1.0f});
    panel->Instances.emplace_back(tile);
    OnReady(*tile);
  });
}

// With A and B shown, a list of B and C leaves only B: A's tile is hidden, and C gets no tile
// because the group is already built. A null or empty list clears everything and hides the whole
// group.
void UIShopPanel::OnSalesRecalculated(const std::vector<HBPlugin::FSaleData>* List) {
  if (List != nullptr && !List->empty()) {
    if (!bSalesBuilt) {
      CreateSales(*List);
    } else {
      std::erase_if(shownSales_, [&](const std::string& uid) {
        return std::none_of(List->begin(), List->end(), [&](const HBPlugin::FSaleData& s) { return s.UID == uid; });
      });
      for (const engine::Ref<UIShopSaleView>& tile : saleTiles_) {
        UIShopSaleView* view = tile.Get();
        if (view == nullptr) continue;
        const bool shown = std::find(shownSales_.begin(), shownSales_.end(), view->Data.UID) != shownSales_.end();
        if (!shown) view->Owner().SetActive(false);
      }
    }
    // Reaches zero also when the first list held only sales without a countdown; the code below
    // then hides the group CreateSales has just shown.
    SalesAmount = static_cast<int>(shownSales_.size());
    if (SalesAmount > 0) return;
  }
  SalesAmount = 0;
  shownSales_.clear();
  if (engine::GameObject* sales = Sales.Get()) sales->SetActive(false);
}

void UIShopPanel::CreateSales(const std::vector<HBPlugin::FSaleData>& List) {
  bSalesBuilt = true;
  int index = 0;
  for (const HBPlugin::FSaleData& sale : List) {
    // A sale without a countdown is offered by the sale button only.
    if (sale.Duration <= 0.0) continue;
    // Recorded before the tile is requested, because the callback hides any tile whose UID is not
    // in shownSales_.
    shownSales_.push_back(sale.UID);
    const engine::DateTime start = SalesCTR ? SalesCTR->GetSaleStartedDateTime(sale.UID) : engine::DateTime();
    engine::Ref<UIShopPanel> self(this);
    engine::Ref<::QV::SalesCTR> ctr = SalesCTR;
    SpawnTile(SaleViewReference, Sales.Get(), sale.UID, index++, [self, ctr, sale, start](engine::GameObject& tile) {
      UIShopPanel* panel = self.Get();
      UIShopSaleView* view = tile.GetComponent<UIShopSaleView>();
      if (panel == nullptr || view == nullptr) return;
      view->Controller = ctr;
      view->Init(sale, start);
      panel->saleTiles_.emplace_back(view);
      // The sale may have left the list while its tile was on its way.
      if (std::find(panel->shownSales_.begin(), panel->shownSales_.end(), sale.UID) == panel->shownSales_.end()) {
        tile.SetActive(false);
      }
    });
  }
  if (engine::GameObject* sales = Sales.Get()) sales->SetActive(true);
}

void UIShopPanel::OnDestroy() {
  // Unsubscribed before the tiles are released, so no sales update reaches a panel that is being
  // torn down.
  if (::QV::SalesCTR* ctr = SalesCTR.Get()) ctr->SalesCalculatedEvent.Remove(this, &UIShopPanel::OnSalesRecalculated);
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  for (const engine::Ref<engine::GameObject>& tile : Instances) {
    if (engine::GameObject* object = tile.Get()) registry.ReleaseInstance(object);
  }
  Instances.clear();
}

}  // namespace QV
