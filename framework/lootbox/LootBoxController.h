#pragma once
// The player's loot-box slots. A box enters a free slot as NEW, is acknowledged (IDLE), started
// (OPENING), unlocks over wall-clock time measured in UTC from its stored start (so it goes on
// unlocking while the game is closed or a battle runs), can be sped up, and once READY_TO_OPEN is
// opened: its rewards are drawn from the reward tables and announced through
// EventOnLootBoxOpenReward. Supply boxes keep their fixed slots and restart when opened.
//
// Every change of a slot raises EventOnUpdate and saves the slots at once (under SaveFileKey +
// "_cr"). The elapsed seconds the one-second timer advances are not a change: readiness comes
// from the stored UTC start, so only a box becoming ready is raised and saved.
//
// Refusals, each logged as an error and answered with false: opening a free slot, starting a box
// that is already unlocking or ready, starting an ordinary box at the opening limit.
//
// Opening at once for a price goes through PayAndOpenSlot / PayAndOpenBox, which open first and
// take the payment only for a box that was opened: the player never pays for nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/items/Item.h"
#include "framework/items/ItemStore.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/lootbox/FLootBoxStore.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/LootBoxConfigSO.h"

namespace HBPlugin {

class LootBoxController : public engine::Component {
 public:
  using OnLootBoxUpdate = engine::Event<const FLootBoxStore&>;
  /// (the box opened, how many boxes, the rewards drawn).
  using OnLootBoxReward = engine::Event<const FLootBox&, int, const std::vector<Item>&>;

  /// How an opening at once is paid for. `CanPay` tells whether the price can be taken now;
  /// `Pay` takes it and says whether it did. Both are required.
  struct FOpenNowPayment {
    std::function<bool()> CanPay;
    std::function<bool()> Pay;
  };

  /// A saved store replaced because the template's slot count changed is kept under
  /// SaveFileKey + kBackupInfix + N (N = 1, 2, ...; never overwritten), stored as it was, so
  /// Persistence::GetEncrypted of that key reads it back.
  static constexpr const char* kBackupInfix = "_slots-";

  /// More draws than this in one opening are treated as damaged data and cut to it.
  static constexpr int kMaxDrawsPerOpen = 10000;

  std::string SaveFileKey = "LootBoxesKey";
  OnLootBoxUpdate EventOnInitDone;
  OnLootBoxUpdate EventOnUpdate;
  OnLootBoxReward EventOnLootBoxOpenReward;
  /// The loot-box asset (set before BeginPlay).
  std::shared_ptr<const LootBoxConfigSO> Data;
  /// The player's slots.
  FLootBoxStore PlayerBoxes;
  /// The reward generator the boxes draw from (set before BeginPlay).
  engine::Ref<Gacha> GACHA;
  /// The one-second timer; empty while it is stopped.
  engine::RoutineHandle TickCoroutineHandle;

  /// Initialises the reward tables from the asset, then the slots.
  void BeginPlay();
  /// Loads the saved slots and reconciles them with the asset's template (or builds a new store
  /// when nothing usable was saved or the slot count changed), starts idle supply boxes, saves
  /// once. A saved store of another slot count is first kept as a numbered backup (see
  /// kBackupInfix), then its ordinary boxes move into the new store's free ordinary slots in
  /// order, as far as they fit (those that do not are logged). Cost grows linearly with slots.
  void InitPlayerBoxes();

  /// Starts (true) or stops (false) the timer that advances OPENING boxes once a second of game
  /// time (the frame clock). Starting while it runs, or stopping while it does not, only logs an
  /// error.
  void ToggleTickCoroutine(bool bNewTickFlag);
  /// Whether the timer routine is alive (a handle left by a routine that ended counts as not).
  bool IsTicking() const;

  /// The one action that suits the slot box's state: NEW -> SetIdle, IDLE -> StartOpen,
  /// OPENING -> SpeedUp(Amount), READY_TO_OPEN -> OpenSlot; nothing for NONE or a free slot.
  void BoxAction(int SlotNum, int Amount);
  /// NEW (or NONE) -> IDLE. Other states are refused.
  bool SetIdle(int SlotNum);
  /// Starts the unlock now (UTC) from 0 elapsed seconds. Refused for a free slot, a box that is
  /// OPENING or READY_TO_OPEN, and an ordinary box while the opening limit is reached.
  bool StartOpen(int SlotNum);
  /// Moves a started box's unlock start `Amount` seconds earlier (Amount >= 0), then updates its
  /// timer. A box that was never started is left alone.
  bool SpeedUp(int SlotNum, int Amount);
  /// Opens the slot's box once, whatever its state: the reward event is raised while the box is
  /// still in its slot, then an ordinary box leaves the slot and a supply box starts unlocking
  /// again. False (logged) only for a free slot or a slot number outside the slots. The free path
  /// of the slot views goes through BoxAction, which opens only a READY_TO_OPEN box; a direct
  /// call is an opening the player has earned otherwise (paid, or watched an advertisement).
  bool OpenSlot(int SlotNum);
  /// Kept for callers written when a box that was not ready needed the flag; every box opens now.
  bool OpenSlot(int SlotNum, bool /*bOpenNow*/) { return OpenSlot(SlotNum); }
  /// Opens the slot's box at once for a price, both or neither: refused (nothing opened, nothing
  /// paid, logged) for a free slot, a box whose reward table is missing or empty, or a payment
  /// that `CanPay` says cannot be made. Otherwise the box is opened first (OpenSlot) and then
  /// paid for. Should `Pay` still fail (a reward handler spent the currency meanwhile), the error
  /// is logged and the box stays opened: the player is never charged for a box that did not open.
  /// Returns whether the box was opened.
  bool PayAndOpenSlot(int SlotNum, const FOpenNowPayment& Payment);
  /// PayAndOpenSlot paid with `Price` from `Wallet` (ItemStore::Has, then Remove with bInstant);
  /// `Remained` as ItemStore::Remove reports it (the shortfall when refused for the price).
  bool PayAndOpenSlot(int SlotNum, ItemStore& Wallet, const Item& Price, Item& Remained);
  /// The same rule for a box outside the slots (a shop purchase, a won box without a free slot):
  /// OpenBox(BoxToOpen, Amount) first, then the payment. Refused for Amount < 1 and a box whose
  /// reward table is missing or empty.
  bool PayAndOpenBox(const FLootBox& BoxToOpen, int Amount, const FOpenNowPayment& Payment);
  /// Whether opening the box can give anything: the reward generator holds its table and the
  /// table has entries.
  bool CanGiveRewards(const FLootBox& Box) const;
  /// Draws Amount x RewardAmount rewards from the box's reward table and raises
  /// EventOnLootBoxOpenReward(box, Amount, rewards); no slot is touched. Null does nothing.
  void OpenBox(const FLootBox* BoxToOpen, int Amount);
  void OpenBox(const FLootBox& BoxToOpen, int Amount) { OpenBox(&BoxToOpen, Amount); }
  /// Puts a NEW copy of the catalogue box (UID ignoring case) into the first free slot and
  /// returns the slot, or -1 (logged) when the catalogue lacks it or no slot is free.
  int AddBox(std::string_view NewBoxUID);
  /// Empties the slot; false for a slot number outside the slots.
  bool RemoveBoxFromSlot(int SlotNum);

  /// The slot's box; null for a free slot, or (logged) for a slot number outside the slots.
  /// Valid until the slots change.
  FLootBox* GetMyBox(int SlotNum);
  const FLootBox* GetMyBox(int SlotNum) const;
  /// The first free slot (absent entry or box without UID); -1 when none.
  int FreeSlotIndex() const;
  /// How many slots are free, by the same test as FreeSlotIndex.
  int FreeSlotsAmount() const;
  /// Occupied slots whose box is OPENING, supply boxes left out when asked.
  int OpeningBoxAmount(bool bExceptSupply) const;
  /// OpeningBoxAmount(true) >= PlayerBoxes.SimultaneousOpeningBoxesCount.
  bool OpeningLimitReached() const;

  /// Elapsed seconds = now (UTC) - TimeLabel, rounded to the nearest second (ties to even); an
  /// OPENING box that has reached its needed seconds becomes READY_TO_OPEN and raises the update
  /// event. Returns whether the elapsed count changed. Nothing is saved here otherwise.
  bool UpdateBoxTimer(FLootBox& Box);
  /// Raises EventOnUpdate(PlayerBoxes) when it has subscribers, then saves.
  void UpdateEvent();

  void Save() const;
  /// The saved slots; nothing when none are stored or they cannot be read (logged).
  std::optional<FLootBoxStore> Load() const;

 private:
  engine::Routine TickRoutine();
  /// One timer step over every OPENING box; only a box becoming ready raises and saves.
  void Tick();
  bool ValidSlot(int SlotNum) const;
  /// The checks PayAndOpenSlot and PayAndOpenBox share before anything is opened; logs why not.
  bool PaymentAcceptable(const FLootBox& Box, const FOpenNowPayment& Payment, std::string_view What);
  /// Takes the payment for a box already opened; a failure is logged, never undone.
  void TakePayment(const FOpenNowPayment& Payment, std::string_view What);
  /// Puts boxes of a loaded record whose state cannot be acted on back to a state that can.
  void RepairLoadedBoxes();
  bool RepairLoadedBox(FLootBox& box, size_t SlotNum);
  /// Copies the stored record as it is to the first unused backup key; returns that key.
  std::string KeepNumberedBackup() const;
  /// Moves the ordinary boxes of a store of another slot count into the new store's free
  /// ordinary slots, in order.
  void CarryOver(const FLootBoxStore& Saved, const FLootBoxStore& Template);
  void ReconcileWithTemplate(const FLootBoxStore& Template);
  void BuildNewStore(const FLootBoxStore& Template);

  /// While set (during InitPlayerBoxes) the update event is raised but the record is not saved.
  bool savesHeld_ = false;
};

}  // namespace HBPlugin
