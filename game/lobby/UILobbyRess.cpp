/*
 * Keeps the shown hard and soft amounts apart from the stored ones, so that flying icons can count
 * a gain up. Inventory events apply spending and instant changes directly. For a gain shown by a
 * flight, BeforeFlight lowers the bar, SetTextOnVFX adds each landing, and OnAfterVFX sets the
 * final amount.
 */
#include "game/lobby/UILobbyRess.h"

#include <algorithm>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyWidgets.h"

namespace QV {

namespace {

Inventory* Inv() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

}  // namespace

int32_t UILobbyRess::Stored(const std::string& UID) {
  Inventory* inv = Inv();
  if (inv == nullptr) return 0;
  const HBPlugin::Item* item = inv->GetUserItem("Resource", UID);
  return item != nullptr ? item->Amount : 0;
}

void UILobbyRess::Start() {
  Inventory* inv = Inv();
  // Without an inventory the bar never subscribes, and OnDestroy then has nothing to remove.
  if (inv == nullptr) return;
  inv->EventOnResChange.Add(this, &UILobbyRess::OnResChange);
  bSubscribed = true;
  Show(Inventory::kHard, Stored(Inventory::kHard));
  Show(Inventory::kSoft, Stored(Inventory::kSoft));
}

void UILobbyRess::OnDestroy() {
  if (!bSubscribed) return;
  if (Inventory* inv = Inv()) inv->EventOnResChange.Remove(this, &UILobbyRess::OnResChange);
}

void UILobbyRess::Show(const std::string& UID, int32_t Amount) {
  if (UID == Inventory::kHard) {
    Hard = Amount;
    if (engine::Text* t = HardAmountLabel.Get()) t->SetText(std::to_string(Amount));
  } else if (UID == Inventory::kSoft) {
    Soft = Amount;
    if (engine::Text* t = SoftAmountLabel.Get()) t->SetText(std::to_string(Amount));
  }
}

void UILobbyRess::OnResChange(HBPlugin::Item& Current, int32_t /*Delta*/, bool bInstant) {
  const int32_t shown = Current.UID == Inventory::kHard ? Hard : Soft;
  if (Current.UID != Inventory::kHard && Current.UID != Inventory::kSoft) return;
  // Showing 500, a change to 450 appears at once, while a gain to 600 that is not instant is left
  // to the flight.
  if (bInstant || Current.Amount < shown) Show(Current.UID, Current.Amount);
}

void UILobbyRess::SetTextOnVFX(int32_t Delta, bool bIsHard) {
  const std::string uid = bIsHard ? Inventory::kHard : Inventory::kSoft;
  const int32_t shown = bIsHard ? Hard : Soft;
  const int32_t stored = Stored(uid);
  // Showing 100 with 130 stored, two landings of 20 give 120 and then 130, not 140. If the bar
  // already shows more than is stored, the shown amount is the cap, so a landing does not pull it
  // down. The 64-bit sum cannot overflow.
  const int64_t next = std::min<int64_t>(static_cast<int64_t>(shown) + Delta, std::max(stored, shown));
  Show(uid, static_cast<int32_t>(std::max<int64_t>(next, 0)));
  if (Delta > 0) LobbyWidgets::PlaySound("CollectSound");
}

void UILobbyRess::Fake(const HBPlugin::Item& FakeItem) { Show(FakeItem.UID, FakeItem.Amount); }

void UILobbyRess::BeforeFlight(const std::string& UID, int32_t Amount) {
  const int32_t shown = UID == Inventory::kHard ? Hard : UID == Inventory::kSoft ? Soft : 0;
  const int32_t before = Stored(UID) - Amount;
  // With 130 both stored and shown, a flight of 30 starts from 100. A bar already at 90 is not
  // raised, and a negative result is shown as 0.
  if (shown > before) Show(UID, std::max(before, 0));
}

void UILobbyRess::OnAfterVFX(const HBPlugin::Item& Current) { Show(Current.UID, Current.Amount); }

}  // namespace QV
