/*
 * Picks the sales on show from the config and the stored history, then keeps that history up to
 * date as sales start and are bought. CalculateSales loads the history, checks the battle
 * requirement, lets GetSaleDatas resume or start sales, and announces the result sorted by
 * priority. SHD and ActiveSales are the shared state: SHD remembers starts and purchases across
 * visits, while ActiveSales is rebuilt on each calculation. Every newly started or bought sale is
 * written to storage at once.
 */
#include "game/lobby/sales/SalesCTR.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Stats.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"

namespace QV {

namespace {

// The result points into the given vector, so it is valid only while that vector is unchanged. The
// position is written only when the sale is found.
const HBPlugin::FSaleData* FindSale(const std::vector<HBPlugin::FSaleData>& sales, std::string_view uid,
                                    size_t* position = nullptr) {
  for (size_t i = 0; i < sales.size(); ++i) {
    if (sales[i].UID == uid) {
      if (position != nullptr) *position = i;
      return &sales[i];
    }
  }
  return nullptr;
}

double SecondsSince(engine::DateTime startUtc) { return (engine::WallClock::UtcNow() - startUtc).TotalSeconds(); }

}  // namespace

void SalesCTR::Start() { CalculateSales(); }

void SalesCTR::CalculateSales() {
  bCalculated = true;
  ActiveSales.clear();
  // Loaded before the battle check, so questions about the history can be answered even when no
  // sale is offered.
  ValidateSalesHistory();
  // Has to be read before GetSaleDatas, whose start filter compares it with each sale's battle
  // range.
  MyBattlesAmount = QVGameInstance::GetStat(Stats::TotalBattles);
  if (MyBattlesAmount < static_cast<float>(Configs::GetSalesBattlesReq())) {
    SalesCalculatedEvent.Raise(nullptr);
    return;
  }
  SalesNum = Configs::GetSimultaneousSales();
  static const std::vector<HBPlugin::FSaleData> kNone;
  const std::vector<HBPlugin::FSaleData>* all = Configs::GetSales();
  GetSaleDatas(all != nullptr ? *all : kNone);
  if (ActiveSales.empty()) {
    SalesCalculatedEvent.Raise(nullptr);
    return;
  }
  // Sales were gathered with resumed ones first, newest start first, so they are put in ascending
  // priority for display. Equal priorities keep the order in which they were gathered.
  std::stable_sort(ActiveSales.begin(), ActiveSales.end(),
                   [](const HBPlugin::FSaleData& a, const HBPlugin::FSaleData& b) { return a.Priority < b.Priority; });
  // Listeners get a pointer to the member itself, so the list they see changes with later
  // purchases.
  SalesCalculatedEvent.Raise(&ActiveSales);
}

void SalesCTR::ValidateSalesHistory() {
  SHD = HBPlugin::Persistence::GetEncrypted<SalesHistoryData>(SalesHistoryData::kPrefsKey, SalesHistoryData{});
  // Older records kept local start times; from here on every start is an instant in UTC.
  for (SalesHistory& entry : SHD.SalesHistories) entry.LastShownTime = entry.LastShownTime.ToUniversalTime();
}

bool SalesCTR::IsActive(std::string_view uid) const { return FindSale(ActiveSales, uid) != nullptr; }

// The order of the tests matters: a purchase ends even a sale without a countdown, and Duration is
// tested before the clock because 0 would otherwise read as expired. With a Duration of 3600, a
// sale runs at 3599 seconds and is over at 3600.
bool SalesCTR::IsRunning(const HBPlugin::FSaleData& Sale, const SalesHistory& Entry) const {
  if (SHD.IsBought(Sale.UID)) return false;
  if (Sale.Duration <= 0.0) return true;
  return SecondsSince(Entry.LastShownTime) < Sale.Duration;
}

// Applies only to sales about to be started. The IsActive test keeps the two walks in GetSaleDatas
// from adding the same sale twice.
bool SalesCTR::PassesStartFilter(const HBPlugin::FSaleData& Sale) const {
  return !IsActive(Sale.UID) && !SHD.IsBought(Sale.UID) && Sale.IsCombatCountInRange(MyBattlesAmount);
}

void SalesCTR::GetSaleDatas(const std::vector<HBPlugin::FSaleData>& AllSales) {
  // A negative SalesNum becomes 0; cast directly to size_t it would be huge and the list would
  // never count as full.
  const auto wanted = static_cast<size_t>(std::max(SalesNum, 0));
  const auto full = [&] { return ActiveSales.size() >= wanted; };
  if (!SHD.SalesHistories.empty()) {
    // The newest entries, newest first: the first configured one is where the cycle stands.
    const HBPlugin::FSaleData* last = nullptr;
    size_t lastPosition = 0;
    const std::vector<SalesHistory> entries = SHD.SalesHistories;
    // Looks at no more entries than there are places. Entries that are bought or no longer
    // configured still use up a step.
    for (size_t k = 0; k < wanted && k < entries.size(); ++k) {
      const SalesHistory& entry = entries[entries.size() - 1 - k];
      size_t position = 0;
      const HBPlugin::FSaleData* sale = FindSale(AllSales, entry.UID, &position);
      if (sale == nullptr) continue;
      if (last == nullptr) {
        last = sale;
        lastPosition = position;
      }
      // A running sale keeps its start and is not asked for the battle range again.
      if (!IsActive(sale->UID) && IsRunning(*sale, entry)) ActiveSales.push_back(*sale);
    }
    // Take priorities 1 to 4 in list order and one place. If the expired last sale had priority 2,
    // this walk starts 3; if it had 4, nothing is found and the loop below begins again at 1.
    // Without a configured last sale the walk covers the whole list.
    for (size_t i = last != nullptr ? lastPosition + 1 : 0; i < AllSales.size() && !full(); ++i) {
      const HBPlugin::FSaleData& sale = AllSales[i];
      // Position alone is not enough: a later sale of equal or lower priority is left for the
      // wrap-around loop.
      if (last != nullptr && sale.Priority <= last->Priority) continue;
      if (!PassesStartFilter(sale)) continue;
      AddSaleDataToHistory(sale);
      ActiveSales.push_back(sale);
    }
  }
  // The cycle starts again at the lowest priorities (the only pass on a first visit).
  for (size_t i = 0; i < AllSales.size() && !full(); ++i) {
    const HBPlugin::FSaleData& sale = AllSales[i];
    if (!PassesStartFilter(sale)) continue;
    AddSaleDataToHistory(sale);
    ActiveSales.push_back(sale);
  }
}

// The new entry has bBought false and replaces the old one, so a bought sale must never get here
// or its purchase would be forgotten. PassesStartFilter rules that out for both callers.
void SalesCTR::AddSaleDataToHistory(const HBPlugin::FSaleData& Sale) {
  // One entry per sale: the started one goes to the end as the newest.
  std::erase_if(SHD.SalesHistories, [&](const SalesHistory& entry) { return entry.UID == Sale.UID; });
  SaleStartTime = engine::WallClock::UtcNow();
  SHD.SalesHistories.push_back(SalesHistory{Sale.UID, SaleStartTime, false});
  SaveHistory();
}

void SalesCTR::SaveHistory() const {
  // Writing the record flushes the store.
  if (!HBPlugin::Persistence::SaveEncrypted(SalesHistoryData::kPrefsKey, SHD)) {
    engine::Log::Error("SalesCTR: the sales history could not be stored", this);
  }
}

engine::DateTime SalesCTR::GetSaleStartedDateTime(std::string_view uid) const {
  const SalesHistory* entry = SHD.Find(uid);
  return entry != nullptr ? entry->LastShownTime : engine::DateTime();
}

// Also sets SaleStartTime when an entry exists, which is why it is not const. The result means
// nothing for a sale without a countdown, so check Duration first.
double SalesCTR::GetSecondsLeft(const HBPlugin::FSaleData& SaleData) {
  const SalesHistory* entry = SHD.Find(SaleData.UID);
  if (entry == nullptr) return SaleData.Duration;
  SaleStartTime = entry->LastShownTime;
  return SaleData.Duration - SecondsSince(entry->LastShownTime);
}

bool SalesCTR::IsNotFinished(const HBPlugin::FSaleData& SaleData) const {
  const SalesHistory* entry = SHD.Find(SaleData.UID);
  if (entry == nullptr) {
    engine::Log::Info("Hmmmm... This Sale was not recorded into History!");
    return false;
  }
  return IsRunning(SaleData, *entry);
}

void SalesCTR::RemoveSaleFromActive(const HBPlugin::FSaleData& BoughtSale) {
  std::erase_if(ActiveSales, [&](const HBPlugin::FSaleData& sale) { return sale.UID == BoughtSale.UID; });
  // After the last sale is removed, listeners get an empty list here, not the null that
  // CalculateSales sends.
  SalesCalculatedEvent.Raise(&ActiveSales);
}

// Pass a copy, not a reference into ActiveSales: the entry is erased from that list before
// SalesContent is read at the end. SalesPanel passes its own SaleData.
void SalesCTR::OnSaleBought(const HBPlugin::FSaleData& BoughtSale) {
  bool marked = false;
  for (SalesHistory& entry : SHD.SalesHistories) {
    if (entry.UID != BoughtSale.UID) continue;
    entry.bBought = true;
    marked = true;
  }
  // A purchase must stick even when its start was never recorded (a lost or damaged record).
  if (!marked) SHD.SalesHistories.push_back(SalesHistory{BoughtSale.UID, engine::WallClock::UtcNow(), true});
  // Saved before any listener runs, so the purchase is already stored when they react.
  SaveHistory();
  RemoveSaleFromActive(BoughtSale);
  OnSaleBoughtEvent.Raise(ActiveSales);
  if (LobbyGameMode::Exist()) {
    if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->ShowNewRewardPanel(BoughtSale.SalesContent);
  }
}

}  // namespace QV
