#pragma once
// The player's profile: the saved record (name, statistics, mech), the inventory, the rating
// track of the current league, the arcade position and the carry-over between arcade stages.
// A component on the application instance's object, started first during start-up. While it
// lives it is the installed player record the configuration assets read.
//
// Loading never destroys stored data: a part of the data that cannot be read is rebuilt, the
// persistence layer keeps the unreadable text under its backup key, and nothing is saved over a
// record before it has been read (saves made while loading leave the unread records alone).
// Starter parts are granted only when the inventory lacks them, so a lost profile record does
// not hand out a second set.

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/time/DateTime.h"
#include "framework/items/Item.h"
#include "framework/progress/AProgress.h"
#include "game/core/config/ArcadeDataBetweenCombats.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/IPlayerRecord.h"
#include "game/core/profile/CombatResult.h"
#include "game/core/profile/FUser.h"
#include "game/core/profile/Inventory.h"

namespace QV {

class User : public engine::Component, public IPlayerRecord {
 public:
  static constexpr const char* PrefsKey = "UserData";
  static constexpr const char* kPrevBattleTimeKey = "PrevBattleTime";

  FUser Data;
  std::unique_ptr<Inventory> Inv;
  std::unique_ptr<HBPlugin::AProgress> RatingProgress;
  std::optional<::QV::ArcadeProgress> ArcadeProgress;
  /// Never saved.
  std::optional<ArcadeDataBetweenCombats> ArcadeUserData;

  /// Load, then the rating handler on the inventory's store.
  void BeginPlay();
  /// Loads and repairs everything, in the fixed order: inventory, its clean-up, the profile
  /// record, the mech's parts, the part levels, the league, the arcade position.
  void Load();
  /// The stored record; none when nothing readable is stored.
  static std::optional<FUser> LoadFUser();
  /// Saves each part of the data that is loaded: the record, the inventory, the loot boxes (once
  /// their controller has loaded them), the rating track and the arcade position. Does not flush
  /// the preference store (the application instance's Save does).
  void Save();
  /// Whether Load has finished.
  bool IsLoaded() const { return bLoaded; }

  float GetStat(std::string_view Key) const override;
  float UpdateStat(std::string_view Key, float Delta, bool bSet) override;
  std::optional<engine::DateTime> GetPrevBattleTime() const override;
  ::QV::ArcadeProgress* GetArcadeProgress() override { return ArcadeProgress ? &*ArcadeProgress : nullptr; }

  float AverageCombatPerfomance() const { return GetStat(Stats::AvPerfomance); }
  /// The end-of-match statistics by the selected mode, then the whole data is saved. The day's
  /// quick-match counter starts again at the first quick match of a new UTC day.
  void CombatEnd_UpdateStats(const CombatResult& Result);
  /// For Total > 0: "AvPerfomance" moves to a + (NewVal - a) / Total. Never stores a value that
  /// is not finite: a non-finite NewVal keeps the average, a non-finite stored one counts as 0.
  void UpdateAveragePerfomance(float NewVal, int Total);
  /// The first league whose range holds the rating becomes the rating track; none leaves it.
  void SetLeagueConfig();
  /// The level repair of the mech's parts against the inventory.
  void ValidateMechPartLevel(Inventory& Items, Davud::FMech& Mech);
  /// Compares one present part's level with its inventory item and takes the item's level.
  static void ValidateLevelForPart(Inventory& Items, std::optional<Davud::FMechPart>& Part);

 protected:
  void OnDestroy() override;

 private:
  void OnItemChanged(HBPlugin::Item& Current, int32_t Delta, bool bInstant);
  void LoadProfileRecord();
  void GrantMissingParts(const Davud::FMech& Mech);
  void RepairUnownedParts(Davud::FMech& Mech);

  bool bLoaded = false;
  bool bRecordRead = false;
  bool bArcadeRead = false;
  bool bSubscribed = false;
  bool bInstalled = false;
};

}  // namespace QV
