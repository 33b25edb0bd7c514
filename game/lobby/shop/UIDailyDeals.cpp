/*
 * Keeps the shop's deals of the day, some earned by watching an ad and some sold at a price.
 * Refresh takes the stored set if it belongs to today and fits the cards, otherwise it draws a new
 * one and saves it. ShowSlot then gives each card its deal and a callback that leads to OnAdClick
 * or OnBuyClick. Deals is the state they all share, matched to the cards by index, and it is saved
 * after each claim so that a bought deal stays bought for the day. CurrentAdIndex and
 * CurrentAdReward carry a claim from the ad's start to OnAdFinished.
 */
#include "game/lobby/shop/UIDailyDeals.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/lootbox/Gacha.h"
#include "framework/persistence/Persistence.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyWidgets.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"
#include "game/lobby/shop/UIPartItemView.h"
#include "game/lobby/shop/UIRarityPart.h"

namespace Davud {

namespace {

namespace W = ::QV::LobbyWidgets;

::QV::UILobby* Hub() {
  if (!::QV::LobbyGameMode::Exist()) return nullptr;
  return ::QV::LobbyGameMode::I()->UILobby.Get();
}

::QV::Inventory* Inv() {
  // Null without a game instance or a user, so callers have to test the result before granting or
  // charging.
  if (!::QV::QVGameInstance::Exist()) return nullptr;
  ::QV::User* user = ::QV::QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

// Opens the box once and keeps the first item. A missing gacha, a failed draw and an empty draw
// all come back as nullopt.
std::optional<HBPlugin::Item> FirstDrawn(const HBPlugin::Gacha* gacha, const char* box) {
  if (gacha == nullptr) return std::nullopt;
  std::optional<std::vector<HBPlugin::Item>> drawn = gacha->OpenBox(box, 1);
  if (!drawn || drawn->empty()) return std::nullopt;
  return drawn->front();
}

void SetMark(UIPartItemView* view, bool bBought) {
  if (view == nullptr) return;
  // Relies on the child named "Bought" that Build adds to each card; a view without one is left as
  // it is.
  if (engine::GameObject* mark = view->Owner().FindChild("Bought")) mark->SetActive(bBought);
}

}  // namespace

// The day is taken in UTC, so the change comes at the same moment in every time zone. Month and
// day are padded to two digits, and the ten characters of a four-digit year fit the buffer with
// their terminator.
std::string UIDailyDeals::DayKey() {
  const engine::DateTime now = engine::WallClock::UtcNow();
  char text[16];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d", now.Year(), now.Month(), now.Day());
  return text;
}

void UIDailyDeals::Start() {
  // The gacha gets its data before Refresh, which may draw from it at once. Until bStarted_ is
  // set, Update does not refresh.
  if (HBPlugin::Gacha* gacha = Gacha.Get()) gacha->Init(::QV::Configs::GetDailyDealData());
  bStarted_ = true;
  Refresh();
}

void UIDailyDeals::Update() {
  // New deals at UTC midnight, also while the shop stays open.
  if (bStarted_ && Deals.Day != DayKey()) Refresh();
}

void UIDailyDeals::Refresh() {
  const std::string today = DayKey();
  DailyDealsData stored = HBPlugin::Persistence::GetEncrypted(DailyDealsData::kPrefsKey, DailyDealsData());
  // Deals are matched to cards by index, so a stored set with another number of slots is dropped
  // and drawn anew, even on the same day.
  if (stored.Day == today && stored.AdDeals.size() == AdItemView.size() &&
      stored.PricedDeals.size() == PricedItemView.size()) {
    Deals = std::move(stored);
  } else {
    Deals = DailyDealsData();
    Deals.Day = today;
    for (size_t i = 0; i < AdItemView.size(); ++i) Deals.AdDeals.push_back(DrawAd());
    for (size_t i = 0; i < PricedItemView.size(); ++i) Deals.PricedDeals.push_back(DrawPriced());
    // Saved at once, so that opening the shop again today shows the same deals instead of new
    // draws.
    Save();
  }
  // An ad still running from before the refresh loses its claim, as its index may now stand for
  // another deal.
  CurrentAdIndex = -1;
  ShowSlots();
}

FDailyDeal UIDailyDeals::DrawAd() const {
  FDailyDeal deal;
  std::optional<HBPlugin::Item> item = FirstDrawn(Gacha.Get(), "ADS");
  // rfind from position 0 tests only the start of the type: "PartX" passes, "SparePart" does not.
  // A draw that fails leaves bDrawn false, and ShowSlot hides that card.
  if (item && item->Type.rfind("Part", 0) == 0) {
    deal.Reward = *item;
    deal.bDrawn = true;
  }
  return deal;
}

FDailyDeal UIDailyDeals::DrawPriced() const {
  FDailyDeal deal;
  std::optional<HBPlugin::Item> item = FirstDrawn(Gacha.Get(), "PRICED");
  if (!item) return deal;
  const std::optional<FMechPart> part = ::QV::Configs::GetMechPartInfo(item->UID);
  if (!part || part->IsEmpty()) {
    engine::Log::Error("UIDailyDeals: the priced deal '" + item->UID + "' is not a known part", this);
    return deal;
  }
  const HBPlugin::ItemWithPrice* catalogue = ::QV::Configs::GetItemWithPrice(part->Type, item->UID);
  if (catalogue == nullptr || !catalogue->Cost || item->Amount <= 0) {
    engine::Log::Error("UIDailyDeals: the priced deal '" + item->UID + "' has no price", this);
    return deal;
  }
  // The price is worked out on a copy, so the catalogue entry keeps its cost for a single piece.
  HBPlugin::ItemWithPrice price = *catalogue;
  price.Data.Amount = item->Amount;
  // The product is taken in 64 bits and then clamped: 3 pieces at 250 cost 750, while 3 at
  // 1,000,000,000 would overflow 32 bits and are held at 2,147,483,647.
  const int64_t cost = static_cast<int64_t>(price.Cost->Amount) * item->Amount;
  price.Cost->Amount = static_cast<int32_t>(std::clamp<int64_t>(cost, 0, std::numeric_limits<int32_t>::max()));
  deal.Reward = price.Data;
  deal.Price = price;
  deal.bDrawn = true;
  return deal;
}

void UIDailyDeals::ShowSlots() {
  for (size_t i = 0; i < AdItemView.size() && i < Deals.AdDeals.size(); ++i) {
    ShowSlot(AdItemView[i].Get(), Deals.AdDeals[i], static_cast<int>(i), true);
  }
  for (size_t i = 0; i < PricedItemView.size() && i < Deals.PricedDeals.size(); ++i) {
    ShowSlot(PricedItemView[i].Get(), Deals.PricedDeals[i], static_cast<int>(i), false);
  }
}

void UIDailyDeals::ShowSlot(UIPartItemView* View, const FDailyDeal& Deal, int Index, bool bAd) {
  if (View == nullptr) return;
  if (!Deal.bDrawn) {
    // Nothing drawn: the card forgets any earlier deal, so a press cannot reach a callback.
    View->DealCallback = nullptr;
    View->DealIndex = -1;
    View->Owner().SetActive(false);
    return;
  }
  View->Owner().SetActive(true);
  engine::Ref<UIDailyDeals> self(this);
  // The callback holds a Ref, so a card pressed after this component is gone does nothing. An ad
  // deal is passed on without a price.
  UIPartItemView::Callback callback = [self, bAd](int i, const HBPlugin::Item& reward,
                                                  const std::optional<HBPlugin::ItemWithPrice>& price) {
    UIDailyDeals* deals = self.Get();
    if (deals == nullptr) return;
    if (bAd) {
      deals->OnAdClick(i, reward, price);
    } else {
      deals->OnBuyClick(i, reward, price);
    }
  };
  View->InitRewardItem(&Deal.Reward, Index, std::move(callback), bAd ? std::nullopt : Deal.Price);
  View->ToggleButton(!Deal.bBought);
  SetMark(View, Deal.bBought);
}

void UIDailyDeals::OnAdClick(int Index, const HBPlugin::Item& Reward, const std::optional<HBPlugin::ItemWithPrice>&) {
  if (Index < 0 || static_cast<size_t>(Index) >= AdItemView.size() || static_cast<size_t>(Index) >= Deals.AdDeals.size())
    return;
  const FDailyDeal& deal = Deals.AdDeals[static_cast<size_t>(Index)];
  // The state is checked again here, since the card's disabled button is not the only thing that
  // decides whether a deal can be claimed.
  if (!deal.bDrawn || deal.bBought) return;
  UIPartItemView* view = AdItemView[static_cast<size_t>(Index)].Get();
  // Switched off before the ad is requested, so a second press cannot ask for another one; a
  // refused request switches it on again below.
  if (view != nullptr) view->ToggleButton(false);
  engine::Ref<UIDailyDeals> self(this);
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(),
      [self](bool bSuccess) {
        if (UIDailyDeals* deals = self.Get()) deals->OnAdFinished(bSuccess);
      },
      kAdPlacement);
  if (code != Advorix::AdsManager::EResultCode::OK) {
    engine::Log::Warning("Ad is loaded, but cannot be shown!", this);
    if (::QV::UILobby* hub = Hub()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_ADS, -1, "");
    if (view != nullptr) view->ToggleButton(true);
    return;
  }
  // Recorded only once the ad was accepted. The reward is copied so that OnAdFinished can compare
  // it with the deal then in that slot.
  CurrentAdIndex = Index;
  CurrentAdReward = Reward;
}

void UIDailyDeals::OnAdFinished(bool bSuccess) {
  const int index = CurrentAdIndex;
  // Cleared before anything is granted, so a repeated callback finds -1 and returns.
  CurrentAdIndex = -1;
  if (index < 0 || static_cast<size_t>(index) >= Deals.AdDeals.size()) return;
  FDailyDeal& deal = Deals.AdDeals[static_cast<size_t>(index)];
  ::QV::Inventory* inv = Inv();
  // The reward only goes to the deal it was asked for, and only once.
  if (bSuccess && inv != nullptr && deal.bDrawn && !deal.bBought && deal.Reward == CurrentAdReward) {
    inv->Add(CurrentAdReward, true);
    deal.bBought = true;
    Save();
    if (::QV::UILobby* hub = Hub()) hub->ShowNewRewardPanel({CurrentAdReward});
  }
  UIPartItemView* view = static_cast<size_t>(index) < AdItemView.size() ? AdItemView[static_cast<size_t>(index)].Get()
                                                                          : nullptr;
  if (view != nullptr) {
    // After an ad that failed or was broken off the deal is still unbought, so the button comes
    // back for another try.
    view->ToggleButton(!deal.bBought);
    SetMark(view, deal.bBought);
  }
}

void UIDailyDeals::OnBuyClick(int Index, const HBPlugin::Item&, const std::optional<HBPlugin::ItemWithPrice>&) {
  if (Index < 0 || static_cast<size_t>(Index) >= PricedItemView.size() ||
      static_cast<size_t>(Index) >= Deals.PricedDeals.size())
    return;
  // The stored deal decides what is sold and for how much; the reward and price passed in by the
  // card are ignored.
  FDailyDeal& deal = Deals.PricedDeals[static_cast<size_t>(Index)];
  ::QV::Inventory* inv = Inv();
  if (!deal.bDrawn || deal.bBought || !deal.Price || inv == nullptr) return;
  UIPartItemView* view = PricedItemView[static_cast<size_t>(Index)].Get();
  if (view != nullptr) view->ToggleButton(false);
  HBPlugin::Item remained;
  // Pays the cost and adds the part together, or does neither.
  if (inv->BuyItem(*deal.Price, remained, true)) {
    // The deal is marked and saved only after the purchase went through, so a player short of
    // currency can try again later today.
    deal.bBought = true;
    Save();
    if (::QV::UILobby* hub = Hub()) hub->ShowNewRewardPanel({deal.Price->Data});
  } else if (::QV::UILobby* hub = Hub()) {
    hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_RES, -1, "");
  }
  if (view != nullptr) {
    view->ToggleButton(!deal.bBought);
    SetMark(view, deal.bBought);
  }
}

void UIDailyDeals::Save() const {
  // The record write flushes the store itself.
  if (!HBPlugin::Persistence::SaveEncrypted(DailyDealsData::kPrefsKey, Deals)) {
    engine::Log::Error("UIDailyDeals: today's deals could not be stored", this);
  }
}

UIDailyDeals* UIDailyDeals::Build(engine::GameObject* parent, int AdSlots, int PricedSlots) {
  engine::GameObject* row = W::Element("Deals", parent, {0.0f, 0.0f}, {1.0f, 0.2f});
  auto* deals = row->AddComponent<UIDailyDeals>();
  deals->Gacha = engine::Ref<HBPlugin::Gacha>(row->AddComponent<HBPlugin::Gacha>());
  // At least 1, so the widths below cannot divide by zero.
  const int total = std::max(1, AdSlots + PricedSlots);
  int column = 0;
  // Both kinds of slot share the column counter, so the ad cards come first from the left. With 2
  // ad and 3 priced slots the first priced card is column 2 and spans 0.4 to 0.6.
  auto slot = [&](const std::string& name) {
    const float x0 = static_cast<float>(column) / static_cast<float>(total);
    const float x1 = static_cast<float>(column + 1) / static_cast<float>(total);
    ++column;
    UIPartItemView* view = UIPartItemView::Build(name, row, {x0, 0.0f}, {x1, 1.0f}, true);
    // Cards are redrawn with new deals, so their stars are shown and hidden, never destroyed.
    if (UIRarityPart* rarity = view->UIRarityIndication.Get()) rarity->bDestroyStars = false;
    W::Element("Bought", &view->Owner(), {0.0f, 0.0f}, {1.0f, 1.0f})->SetActive(false);
    engine::Ref<UIPartItemView> ref(view);
    // The click is wired once here, while ShowSlot swaps the callback behind it, so redrawing the
    // deals adds no second handler.
    view->Btn->OnClick.Add(view, "deal", [ref] {
      if (UIPartItemView* v = ref.Get()) v->OnClick();
    });
    return engine::Ref<UIPartItemView>(view);
  };
  for (int i = 0; i < AdSlots; ++i) deals->AdItemView.push_back(slot("Ad" + std::to_string(i)));
  for (int i = 0; i < PricedSlots; ++i) deals->PricedItemView.push_back(slot("Priced" + std::to_string(i)));
  return deals;
}

}  // namespace Davud
