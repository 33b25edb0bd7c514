#pragma once
// The shop's daily part deals: advertisement slots (a part for watching a rewarded advertisement,
// placement "shop_buy_part") and priced slots (a part for its catalogue price times the amount).
//
// The deals are drawn once per UTC day from the registry's deal tables "ADS" and "PRICED" and
// stored under "DailyDealsData" with the day and which were taken, so a restart shows the same
// deals and a taken deal cannot be taken again until the next UTC midnight, when new deals are
// drawn (also while the shop is open). A slot whose draw gave no part is hidden and its card
// ignores presses. Currency is only taken together with the part (Inventory::BuyItem).
//
// Paths: ".../ShopPanel/Window/Deals/Ad<i>/Button" and ".../Deals/Priced<i>/Button"; a taken
// deal shows its "Bought" mark.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/items/Item.h"
#include "framework/items/ItemWithPrice.h"

namespace engine {
class GameObject;
}
namespace HBPlugin {
class Gacha;
}

namespace Davud {

class UIPartItemView;

struct FDailyDeal {
  HBPlugin::Item Reward;
  std::optional<HBPlugin::ItemWithPrice> Price;
  /// False: the draw gave nothing usable; the slot is hidden.
  bool bDrawn = false;
  bool bBought = false;

  template <class V>
  void Fields(V& v) {
    v("Reward", Reward);
    v("Price", Price);
    v("bDrawn", bDrawn);
    v("bBought", bBought);
  }
};

struct DailyDealsData {
  static constexpr const char* kPrefsKey = "DailyDealsData";
  /// The UTC day the deals were drawn for, "YYYY-MM-DD".
  std::string Day;
  std::vector<FDailyDeal> AdDeals;
  std::vector<FDailyDeal> PricedDeals;

  template <class V>
  void Fields(V& v) {
    v("Day", Day);
    v("AdDeals", AdDeals);
    v("PricedDeals", PricedDeals);
  }
};

class UIDailyDeals : public engine::Component {
 public:
  static constexpr const char* kAdPlacement = "shop_buy_part";

  std::vector<engine::Ref<UIPartItemView>> AdItemView;
  std::vector<engine::Ref<UIPartItemView>> PricedItemView;
  engine::Ref<HBPlugin::Gacha> Gacha;
  int CurrentAdIndex = -1;
  HBPlugin::Item CurrentAdReward;
  DailyDealsData Deals;

  /// Today's deals: the stored ones when they are for the current UTC day, else a new draw
  /// (stored at once).
  void Refresh();
  void OnAdClick(int Index, const HBPlugin::Item& Reward, const std::optional<HBPlugin::ItemWithPrice>& Price);
  void OnBuyClick(int Index, const HBPlugin::Item& Reward, const std::optional<HBPlugin::ItemWithPrice>& Price);

  static std::string DayKey();
  /// Builds the deals row ("Deals") with the given slot counts under `parent`.
  static UIDailyDeals* Build(engine::GameObject* parent, int AdSlots, int PricedSlots);

 protected:
  void Start() override;
  void Update() override;

 private:
  FDailyDeal DrawAd() const;
  FDailyDeal DrawPriced() const;
  void ShowSlots();
  void ShowSlot(UIPartItemView* View, const FDailyDeal& Deal, int Index, bool bAd);
  void OnAdFinished(bool bSuccess);
  void Save() const;
  bool bStarted_ = false;
};

}  // namespace Davud
