// Notes on the order of things.
//
// Readiness is always computed from the stored UTC start (`TimeLabel`), never from how long the
// timer ran: the timer only runs while the lobby is loaded, and the first step after it starts
// again marks every box whose time has passed while the game was closed or in a battle. For the
// same reason the elapsed seconds the timer counts are not saved on their own: only state
// changes are.
//
// OpenSlot raises the reward event before it changes the slot, because the game's handler
// saves the player's data while the box is still there; the slot is looked up again afterwards
// by index, since a handler may have changed the slots meanwhile.
#include "framework/lootbox/LootBoxController.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"

namespace HBPlugin {

namespace {

using EState = FLootBox::EState;

std::string SlotText(int SlotNum) { return std::to_string(SlotNum); }

}  // namespace

void LootBoxController::BeginPlay() {
  if (Data == nullptr) {
    engine::Log::Error("LootBoxController: no loot-box asset; the slots are not initialised", this);
    return;
  }
  if (Gacha* gacha = GACHA.Get()) {
    gacha->Init(&Data->GACHAData);
  } else {
    engine::Log::Error("LootBoxController: no Gacha; opened boxes give no rewards", this);
  }
  InitPlayerBoxes();
}

void LootBoxController::InitPlayerBoxes() {
  if (Data == nullptr) {
    engine::Log::Error("LootBoxController: no loot-box asset; the slots are not initialised", this);
    return;
  }
  const FLootBoxStore& storeTemplate = Data->StoreSettings;
  std::optional<FLootBoxStore> saved = Load();
  // Every step below raises its update event as usual, but the record is written once, at the
  // end: a save per box would make the start cost grow with the square of the slot count.
  savesHeld_ = true;
  if (saved && saved->Slots.size() == storeTemplate.Slots.size()) {
    PlayerBoxes = std::move(*saved);
    RepairLoadedBoxes();
    ReconcileWithTemplate(storeTemplate);
  } else {
    std::string backup;
    if (saved) backup = KeepNumberedBackup();
    engine::Log::Warning("Init new Loot boxes store for player!", this);
    BuildNewStore(storeTemplate);
    if (saved) {
      engine::Log::Warning("LootBoxController: the saved store has " + std::to_string(saved->Slots.size()) +
                               " slots and the template " + std::to_string(storeTemplate.Slots.size()) +
                               "; the saved record is kept under '" + backup +
                               "' and its boxes are carried over as far as they fit",
                           this);
      CarryOver(*saved, storeTemplate);
    }
  }
  PlayerBoxes.SimultaneousOpeningBoxesCount = storeTemplate.SimultaneousOpeningBoxesCount;
  if (EventOnInitDone.HasSubscribers()) EventOnInitDone.Raise(PlayerBoxes);
  for (size_t i = 0; i < PlayerBoxes.Slots.size(); ++i) {
    const std::optional<FLootBox>& slot = PlayerBoxes.Slots[i];
    if (FLootBoxStore::IsFree(slot) || !slot->IsSupply()) continue;
    if (slot->State == EState::NONE || slot->State == EState::IDLE) StartOpen(static_cast<int>(i));
  }
  savesHeld_ = false;
  Save();
}

bool LootBoxController::RepairLoadedBox(FLootBox& box, size_t SlotNum) {
  const bool unknownState = !box.HasKnownState();
  const bool openingWithoutStart = box.State == EState::OPENING && !box.HasTimeLabel();
  if (!unknownState && !openingWithoutStart) return false;
  // Kept rather than dropped: the player loses no box, only the unlock time already spent.
  engine::Log::Error("LootBoxController: saved slot " + std::to_string(SlotNum) + " holds '" + box.UID +
                         "' in state " + ToString(box.State) + (openingWithoutStart ? " without a start time" : "") +
                         "; it is put back to IDLE",
                     this);
  box.State = EState::IDLE;
  box.TimeLabel = engine::DateTime::MinValue();
  box.OpenConditions.Amount = 0;
  return true;
}

void LootBoxController::RepairLoadedBoxes() {
  for (size_t i = 0; i < PlayerBoxes.Slots.size(); ++i) {
    std::optional<FLootBox>& slot = PlayerBoxes.Slots[i];
    if (!FLootBoxStore::IsFree(slot)) RepairLoadedBox(*slot, i);
  }
}

std::string LootBoxController::KeepNumberedBackup() const {
  const std::string encryptedKey = SaveFileKey + Persistence::kEncryptedSuffix;
  const std::string encrypted = engine::Prefs::GetString(encryptedKey);
  const std::string legacy = engine::Prefs::GetString(SaveFileKey);
  // Backups are never overwritten: the first unused number is taken, unless a backup already
  // holds exactly this record (a start that could not save since).
  for (int n = 1;; ++n) {
    const std::string key = SaveFileKey + kBackupInfix + std::to_string(n);
    const std::string keyEncrypted = key + Persistence::kEncryptedSuffix;
    if (engine::Prefs::HasKey(key) || engine::Prefs::HasKey(keyEncrypted)) {
      if (engine::Prefs::GetString(keyEncrypted) == encrypted && engine::Prefs::GetString(key) == legacy) return key;
      continue;
    }
    if (!encrypted.empty()) engine::Prefs::SetString(keyEncrypted, encrypted);
    if (!legacy.empty()) engine::Prefs::SetString(key, legacy);
    return key;
  }
}

void LootBoxController::CarryOver(const FLootBoxStore& Saved, const FLootBoxStore& Template) {
  size_t next = 0;
  std::string lost;
  int lostCount = 0;
  for (size_t i = 0; i < Saved.Slots.size(); ++i) {
    const std::optional<FLootBox>& slot = Saved.Slots[i];
    // Supply boxes belong to the template's supply slots, which the new store has filled.
    if (FLootBoxStore::IsFree(slot) || slot->IsSupply()) continue;
    while (next < PlayerBoxes.Slots.size() &&
           !(FLootBoxStore::IsFree(PlayerBoxes.Slots[next]) && FLootBoxStore::IsFree(Template.Slots[next]))) {
      ++next;
    }
    if (next >= PlayerBoxes.Slots.size()) {
      lost += (lost.empty() ? "'" : ", '") + slot->UID + "'";
      ++lostCount;
      continue;
    }
    FLootBox box = *slot;
    RepairLoadedBox(box, i);
    PlayerBoxes.Slots[next] = std::move(box);
    ++next;
  }
  if (lostCount > 0) {
    engine::Log::Warning("LootBoxController: " + std::to_string(lostCount) +
                             " saved boxes found no slot in the new template (" + lost +
                             "); they remain only in the backup",
                         this);
  }
}

void LootBoxController::ReconcileWithTemplate(const FLootBoxStore& Template) {
  for (size_t i = 0; i < Template.Slots.size(); ++i) {
    const std::optional<FLootBox>& fixed = Template.Slots[i];
    std::optional<FLootBox>& slot = PlayerBoxes.Slots[i];
    const bool playerFree = FLootBoxStore::IsFree(slot);
    if (FLootBoxStore::IsFree(fixed)) {
      // An ordinary slot: a supply box can only be here if the template moved it away.
      if (!playerFree && slot->IsSupply()) slot.reset();
      continue;
    }
    const FLootBox* catalogue = Data->GetBox(fixed->UID);
    if (playerFree || !fixed->IsSupply()) {
      if (catalogue != nullptr) {
        slot = FLootBox::CopyOf(catalogue);
      } else {
        slot.reset();
      }
      continue;
    }
    if (!slot->IsSupply()) continue;
    if (catalogue == nullptr) {
      engine::Log::Warning("LootBoxController: the supply box in slot " + std::to_string(i) + " ('" + slot->UID +
                               "') is not in the catalogue and keeps its saved settings",
                           this);
      continue;
    }
    // The supply box keeps its own progress; the catalogue decides how long it takes and how
    // much it gives.
    const int32_t elapsed = slot->OpenConditions.Amount;
    slot->OpenConditions = catalogue->OpenConditions;
    slot->OpenConditions.Amount = elapsed;
    slot->RewardAmount = catalogue->RewardAmount;
  }
}

void LootBoxController::BuildNewStore(const FLootBoxStore& Template) {
  PlayerBoxes = FLootBoxStore();
  PlayerBoxes.Slots.reserve(Template.Slots.size());
  for (const std::optional<FLootBox>& fixed : Template.Slots) {
    const FLootBox* catalogue =
        (!FLootBoxStore::IsFree(fixed) && fixed->IsSupply()) ? Data->GetBox(fixed->UID) : nullptr;
    // One entry per template slot, even for a supply box the catalogue lacks, so slot numbers
    // always match the template's.
    if (catalogue != nullptr) {
      PlayerBoxes.Slots.emplace_back(FLootBox::CopyOf(catalogue));
    } else {
      PlayerBoxes.Slots.emplace_back(std::nullopt);
    }
  }
  for (size_t i = 0; i < PlayerBoxes.Slots.size(); ++i) {
    std::optional<FLootBox>& slot = PlayerBoxes.Slots[i];
    if (FLootBoxStore::IsFree(slot)) continue;
    // A first supply box is handed out ready: started now and sped up by its whole time.
    slot->TimeLabel = engine::WallClock::UtcNow();
    slot->OpenConditions.Amount = 0;
    slot->State = EState::OPENING;
    SpeedUp(static_cast<int>(i), slot->OpenConditions.MaxAmount);
  }
}

// ---- timer ----------------------------------------------------------------------------------

bool LootBoxController::IsTicking() const {
  return TickCoroutineHandle && GetWorld().IsRoutineRunning(TickCoroutineHandle.Id);
}

void LootBoxController::ToggleTickCoroutine(bool bNewTickFlag) {
  if (bNewTickFlag) {
    if (IsTicking()) {
      engine::Log::Error("Tick Coroutine is already running!", this);
      return;
    }
    // A handle whose routine ended (its object was deactivated) no longer blocks a restart.
    TickCoroutineHandle = StartRoutine(TickRoutine());
    return;
  }
  if (!IsTicking()) {
    TickCoroutineHandle = {};
    engine::Log::Error("Unable to stop coroutine: Tick Coroutine is not running!", this);
    return;
  }
  StopRoutine(TickCoroutineHandle);
}

engine::Routine LootBoxController::TickRoutine() {
  while (Owner().ActiveInHierarchy()) {
    Tick();
    co_await engine::WaitSeconds{1.0f};
  }
  TickCoroutineHandle = {};
}

void LootBoxController::Tick() {
  // Only a box becoming ready is a change worth saving (UpdateBoxTimer raises the update, which
  // saves); the elapsed counts in between are derived from the stored start and are not written.
  for (size_t i = 0; i < PlayerBoxes.Slots.size(); ++i) {
    std::optional<FLootBox>& slot = PlayerBoxes.Slots[i];
    if (FLootBoxStore::IsFree(slot) || slot->State != EState::OPENING) continue;
    UpdateBoxTimer(*slot);
  }
}

bool LootBoxController::UpdateBoxTimer(FLootBox& Box) {
  const engine::DateTime now = engine::WallClock::UtcNow();
  const engine::TimeSpan elapsed = now - Box.TimeLabel;
  if (elapsed.TotalSeconds() < 0.0) {
    // The wall clock went back past the start: the box starts again from now rather than owing
    // the difference on top of its duration. Stored, so a restart does not owe it either.
    Box.TimeLabel = now;
    Box.OpenConditions.Amount = 0;
    Save();
    return true;
  }
  const int32_t seconds = engine::MathUtil::RoundToInt(static_cast<float>(elapsed.TotalSeconds()));
  const bool changed = seconds != Box.OpenConditions.Amount;
  Box.OpenConditions.Amount = seconds;
  if (Box.State == EState::OPENING && Box.OpenConditions.Amount >= Box.OpenConditions.MaxAmount) {
    Box.State = EState::READY_TO_OPEN;
    UpdateEvent();
  }
  return changed;
}

// ---- actions --------------------------------------------------------------------------------

void LootBoxController::BoxAction(int SlotNum, int Amount) {
  const FLootBox* box = GetMyBox(SlotNum);
  if (box == nullptr) return;
  switch (box->State) {
    case EState::NONE: return;
    case EState::NEW: SetIdle(SlotNum); return;
    case EState::IDLE: StartOpen(SlotNum); return;
    case EState::OPENING: SpeedUp(SlotNum, Amount); return;
    case EState::READY_TO_OPEN: OpenSlot(SlotNum); return;
  }
}

bool LootBoxController::SetIdle(int SlotNum) {
  FLootBox* box = GetMyBox(SlotNum);
  if (box == nullptr) return false;
  if (box->State != EState::NEW && box->State != EState::NONE && box->State != EState::IDLE) {
    engine::Log::Error("LootBoxController: the box in slot " + SlotText(SlotNum) + " is " + ToString(box->State) +
                           " and cannot be set idle",
                       this);
    return false;
  }
  box->State = EState::IDLE;
  UpdateEvent();
  return true;
}

bool LootBoxController::StartOpen(int SlotNum) {
  FLootBox* box = GetMyBox(SlotNum);
  if (box == nullptr) {
    engine::Log::Error("Unablet o fidn box in slot! " + SlotText(SlotNum), this);
    return false;
  }
  if (box->State == EState::OPENING || box->State == EState::READY_TO_OPEN) {
    // Starting again would throw away the time already spent unlocking.
    engine::Log::Error("LootBoxController: the box in slot " + SlotText(SlotNum) + " is already " +
                           ToString(box->State) + "; its unlock is not restarted",
                       this);
    return false;
  }
  if (!box->IsSupply() && OpeningLimitReached()) {
    engine::Log::Error("Simultaneous opening boxes limit reached!", this);
    return false;
  }
  box->TimeLabel = engine::WallClock::UtcNow();
  box->OpenConditions.Amount = 0;
  box->State = EState::OPENING;
  UpdateEvent();
  return true;
}

bool LootBoxController::SpeedUp(int SlotNum, int Amount) {
  FLootBox* box = GetMyBox(SlotNum);
  if (box == nullptr || !box->HasTimeLabel()) return false;
  if (Amount < 0) {
    engine::Log::Error("LootBoxController: a speed-up of " + std::to_string(Amount) + " seconds is refused", this);
    return false;
  }
  box->TimeLabel -= engine::TimeSpan::FromSeconds(Amount);
  UpdateBoxTimer(*box);
  UpdateEvent();
  return true;
}

bool LootBoxController::OpenSlot(int SlotNum) {
  const FLootBox* box = GetMyBox(SlotNum);
  if (box == nullptr) {
    engine::Log::Error("LootBoxController: slot " + SlotText(SlotNum) + " holds no box; nothing is opened", this);
    return false;
  }
  const FLootBox opened = *box;
  OpenBox(&opened, 1);
  FLootBox* still = GetMyBox(SlotNum);
  if (still == nullptr || still->UID != opened.UID) return true;
  if (!still->IsSupply()) {
    RemoveBoxFromSlot(SlotNum);
    return true;
  }
  still->OpenConditions.Amount = 0;
  still->State = EState::IDLE;
  still->TimeLabel = engine::DateTime::MinValue();
  StartOpen(SlotNum);
  return true;
}

bool LootBoxController::CanGiveRewards(const FLootBox& Box) const {
  const Gacha* gacha = GACHA.Get();
  if (gacha == nullptr) return false;
  const GachaBox* table = gacha->FindBox(Box.GACHAuid);
  return table != nullptr && !table->InnerRewardList.empty();
}

bool LootBoxController::PaymentAcceptable(const FLootBox& Box, const FOpenNowPayment& Payment,
                                          std::string_view What) {
  if (!Payment.CanPay || !Payment.Pay) {
    engine::Log::Error("LootBoxController: " + std::string(What) + " has no way to pay; nothing is opened", this);
    return false;
  }
  if (!CanGiveRewards(Box)) {
    engine::Log::Error("LootBoxController: " + std::string(What) + " ('" + Box.UID + "') has no reward table '" +
                           Box.GACHAuid + "' to draw from; nothing is opened or paid",
                       this);
    return false;
  }
  if (!Payment.CanPay()) {
    engine::Log::Info("LootBoxController: " + std::string(What) + " cannot be paid for; nothing is opened", this);
    return false;
  }
  return true;
}

void LootBoxController::TakePayment(const FOpenNowPayment& Payment, std::string_view What) {
  if (Payment.Pay()) return;
  engine::Log::Error("LootBoxController: " + std::string(What) +
                         " was opened but its payment failed afterwards; the player keeps the price",
                     this);
}

bool LootBoxController::PayAndOpenSlot(int SlotNum, const FOpenNowPayment& Payment) {
  const FLootBox* box = GetMyBox(SlotNum);
  if (box == nullptr) {
    engine::Log::Error("LootBoxController: slot " + SlotText(SlotNum) + " holds no box; nothing is opened or paid",
                       this);
    return false;
  }
  const std::string what = "the box in slot " + SlotText(SlotNum);
  if (!PaymentAcceptable(*box, Payment, what)) return false;
  if (!OpenSlot(SlotNum)) return false;
  TakePayment(Payment, what);
  return true;
}

bool LootBoxController::PayAndOpenSlot(int SlotNum, ItemStore& Wallet, const Item& Price, Item& Remained) {
  Remained = Item(Price.Type, Price.UID, 0, 0);
  FOpenNowPayment payment;
  payment.CanPay = [&] {
    if (Price.Amount < 0) return false;
    if (Wallet.Has(Price)) return true;
    const Item* stored = Wallet.Get(Price);
    Remained.Amount = SaturatingSub(Price.Amount, stored != nullptr ? stored->Amount : 0);
    return false;
  };
  payment.Pay = [&] { return Wallet.Remove(Price, Remained, true); };
  return PayAndOpenSlot(SlotNum, payment);
}

bool LootBoxController::PayAndOpenBox(const FLootBox& BoxToOpen, int Amount, const FOpenNowPayment& Payment) {
  const std::string what = std::to_string(Amount) + " x the box '" + BoxToOpen.UID + "'";
  if (Amount < 1) {
    engine::Log::Error("LootBoxController: opening " + what + " is refused; nothing is opened or paid", this);
    return false;
  }
  if (!PaymentAcceptable(BoxToOpen, Payment, what)) return false;
  OpenBox(&BoxToOpen, Amount);
  TakePayment(Payment, what);
  return true;
}

void LootBoxController::OpenBox(const FLootBox* BoxToOpen, int Amount) {
  if (BoxToOpen == nullptr) return;
  const FLootBox box = *BoxToOpen;
  const int64_t wanted = int64_t{Amount} * int64_t{box.RewardAmount};
  int draws = 0;
  if (wanted > kMaxDrawsPerOpen) {
    engine::Log::Error("LootBoxController: opening " + std::to_string(Amount) + " x '" + box.UID + "' asks for " +
                           std::to_string(wanted) + " draws; " + std::to_string(kMaxDrawsPerOpen) + " are made",
                       this);
    draws = kMaxDrawsPerOpen;
  } else if (Amount > 0 && box.RewardAmount > 0) {
    draws = static_cast<int>(wanted);
  }
  std::vector<Item> rewards;
  const Gacha* gacha = GACHA.Get();
  std::optional<std::vector<Item>> drawn = gacha != nullptr ? gacha->OpenBox(box.GACHAuid, draws) : std::nullopt;
  if (drawn) {
    rewards = std::move(*drawn);
  } else {
    engine::Log::Error(
        "LootBoxController: no reward table '" + box.GACHAuid + "' for the box '" + box.UID + "'; it gives nothing",
        this);
  }
  EventOnLootBoxOpenReward.Raise(box, Amount, rewards);
}

int LootBoxController::AddBox(std::string_view NewBoxUID) {
  const FLootBox* catalogue = Data != nullptr ? Data->GetBox(NewBoxUID) : nullptr;
  if (catalogue == nullptr) {
    engine::Log::Error("Unable to find loot box by UID: " + std::string(NewBoxUID), this);
    return -1;
  }
  const int free = FreeSlotIndex();
  if (free < 0) {
    engine::Log::Error("There is no free slot!", this);
    return -1;
  }
  FLootBox copy = FLootBox::CopyOf(catalogue);
  copy.State = EState::NEW;
  PlayerBoxes.Slots[static_cast<size_t>(free)] = std::move(copy);
  UpdateEvent();
  return free;
}

bool LootBoxController::RemoveBoxFromSlot(int SlotNum) {
  if (!ValidSlot(SlotNum)) {
    engine::Log::Error("RemoveBoxFromSlot -> Bad Parameters! " + SlotText(SlotNum), this);
    return false;
  }
  PlayerBoxes.Slots[static_cast<size_t>(SlotNum)].reset();
  UpdateEvent();
  return true;
}

// ---- queries --------------------------------------------------------------------------------

bool LootBoxController::ValidSlot(int SlotNum) const {
  return SlotNum >= 0 && static_cast<size_t>(SlotNum) < PlayerBoxes.Slots.size();
}

FLootBox* LootBoxController::GetMyBox(int SlotNum) {
  return const_cast<FLootBox*>(static_cast<const LootBoxController&>(*this).GetMyBox(SlotNum));
}

const FLootBox* LootBoxController::GetMyBox(int SlotNum) const {
  if (!ValidSlot(SlotNum)) {
    engine::Log::Error("GetMyBox -> Bad Parameters!", this);
    return nullptr;
  }
  const std::optional<FLootBox>& slot = PlayerBoxes.Slots[static_cast<size_t>(SlotNum)];
  return FLootBoxStore::IsFree(slot) ? nullptr : &*slot;
}

int LootBoxController::FreeSlotIndex() const {
  for (size_t i = 0; i < PlayerBoxes.Slots.size(); ++i) {
    if (FLootBoxStore::IsFree(PlayerBoxes.Slots[i])) return static_cast<int>(i);
  }
  return -1;
}

int LootBoxController::FreeSlotsAmount() const {
  int free = 0;
  for (const std::optional<FLootBox>& slot : PlayerBoxes.Slots) free += FLootBoxStore::IsFree(slot) ? 1 : 0;
  return free;
}

int LootBoxController::OpeningBoxAmount(bool bExceptSupply) const {
  int opening = 0;
  for (const std::optional<FLootBox>& slot : PlayerBoxes.Slots) {
    if (FLootBoxStore::IsFree(slot) || slot->State != EState::OPENING) continue;
    if (bExceptSupply && slot->IsSupply()) continue;
    ++opening;
  }
  return opening;
}

bool LootBoxController::OpeningLimitReached() const {
  return OpeningBoxAmount(true) >= PlayerBoxes.SimultaneousOpeningBoxesCount;
}

// ---- storage --------------------------------------------------------------------------------

void LootBoxController::UpdateEvent() {
  if (EventOnUpdate.HasSubscribers()) EventOnUpdate.Raise(PlayerBoxes);
  if (!savesHeld_) Save();
}

void LootBoxController::Save() const { Persistence::SaveEncrypted(SaveFileKey, PlayerBoxes); }

std::optional<FLootBoxStore> LootBoxController::Load() const {
  std::optional<FLootBoxStore> loaded =
      Persistence::GetEncrypted<std::optional<FLootBoxStore>>(SaveFileKey, std::nullopt);
  // The persistence layer reports texts it cannot decode; a text that decodes to no record at
  // all (a JSON null) is only noticed here.
  if (!loaded &&
      (engine::Prefs::HasKey(SaveFileKey) || engine::Prefs::HasKey(SaveFileKey + Persistence::kEncryptedSuffix))) {
    engine::Log::Error("LootBoxController: the saved slots under '" + SaveFileKey + "' hold no usable record", this);
  }
  return loaded;
}

}  // namespace HBPlugin
