#include "game/core/profile/User.h"

#include <cmath>

#include <utility>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/Persistence.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/ProfileConfig.h"

namespace QV {

namespace {

constexpr const char* kRatingType = "Resource";

/// (first level's requirement, last level's requirement); (0, 0) without levels.
std::pair<int32_t, int32_t> LeagueBounds(const HBPlugin::ProgressConfigSO& league) {
  if (league.Levels.empty()) return {0, 0};
  return {league.Levels.front().Required, league.Levels.back().Required};
}

}  // namespace

void User::BeginPlay() {
  Load();
  if (Inv && !bSubscribed) {
    Inv->AllItems.EventOnItemChanged.Add(this, &User::OnItemChanged);
    bSubscribed = true;
  }
}

void User::Load() {
  // Whatever the load writes reaches storage in one flush at its end.
  const HBPlugin::Persistence::FlushScope flush;
  // 1-2. The inventory first: the profile record's repair compares against it.
  Inv = Inventory::Load();
  const bool newInventory = !Inv;
  if (!Inv) Inv = std::make_unique<Inventory>();
  // Everything below that adds items (a new profile's content and parts, repairs) is committed in
  // one save at the end: a process killed half way must find the old profile or the whole new one,
  // never a mech whose parts are not in the inventory.
  Inv->HoldSaves();
  if (newInventory) {
    if (std::optional<std::vector<HBPlugin::Item>> content = ProfileConfig::Current().NewInventoryContent()) {
      Inv->Add(*content, true);
    }
  }
  Inv->BeginPlay();
  Inv->Validate();

  // 3-5. The profile record and its mech.
  LoadProfileRecord();
  if (Data.MyMech) Data.MyMech->ValidateParts();
  bool mechRepaired = false;
  if (Data.IsValid()) {
    const Davud::FMech before = *Data.MyMech;
    RepairUnownedParts(*Data.MyMech);
    ValidateMechPartLevel(*Inv, *Data.MyMech);
    // A place emptied by the repair changes no item; it must be saved all the same.
    mechRepaired = !(before == *Data.MyMech);
  }

  // 6. The league of the stored rating.
  SetLeagueConfig();
  // A track that was never saved would load as 0 and disagree with the rating it was set up
  // from; it keeps that rating until its first save.
  if (RatingProgress && engine::Prefs::HasKey(RatingProgress->KeyProgress + HBPlugin::Persistence::kEncryptedSuffix)) {
    RatingProgress->Load();
  }

  // 7. The arcade position.
  ArcadeProgress = ::QV::ArcadeProgress::Load();
  if (!ArcadeProgress) ArcadeProgress.emplace();
  bArcadeRead = true;

  if (!bInstalled) {
    IPlayerRecord::Install(this);
    bInstalled = true;
  }
  bLoaded = true;
  const bool inventoryChanged = Inv->ReleaseSaves();
  if (inventoryChanged || mechRepaired) QVGameInstance::Save();
}

void User::RepairUnownedParts(Davud::FMech& Mech) {
  // A part equipped but not owned (a profile saved half way by an older version, a hand-edited
  // inventory) is mended rather than left broken for good: the starter part of its place is
  // granted again, another part gives way to the starter part, and a place without one is emptied.
  std::optional<Davud::FMech> starter;
  Davud::FMech::Place Davud::FMech::*const places[] = {&Davud::FMech::Base, &Davud::FMech::Cockpit,
                                                        &Davud::FMech::Backpack, &Davud::FMech::LGun,
                                                        &Davud::FMech::TGun, &Davud::FMech::RGun};
  for (Davud::FMech::Place Davud::FMech::*place : places) {
    Davud::FMech::Place& part = Mech.*place;
    if (!part || part->IsEmpty() || Inv->HasPart(&*part)) continue;
    if (!starter) starter = FUser::New().MyMech.value_or(Davud::FMech{});
    const Davud::FMech::Place& first = (*starter).*place;
    const std::string uid = part->UID;
    const std::string what = "User: the stored mech equips " + uid + ", which the inventory does not hold; ";
    if (first && !first->IsEmpty() && first->UID == uid) {
      Inv->Add(part->AsItem(), true);
      engine::Log::Warning(what + "the starter part is granted again", this);
    } else if (first && !first->IsEmpty()) {
      part = first;
      if (!Inv->HasPart(&*part)) Inv->Add(part->AsItem(), true);
      engine::Log::Warning(what + "its place gets the starter part " + part->UID, this);
    } else {
      part.reset();
      engine::Log::Warning(what + "its place is emptied", this);
    }
  }
}

void User::LoadProfileRecord() {
  std::optional<FUser> stored = LoadFUser();
  if (!stored) {
    if (engine::Prefs::HasKey(std::string(PrefsKey) + HBPlugin::Persistence::kEncryptedSuffix)) {
      engine::Log::Error("User: the profile record '" + std::string(PrefsKey) +
                             "' could not be read; a new one is made and the stored text stays under '" + PrefsKey +
                             HBPlugin::Persistence::kDamagedSuffix + "'",
                         this);
    }
    Data = FUser::New();
  } else if (!stored->IsValid()) {
    // Keep what is usable: replacing the whole record would throw the statistics away with a
    // broken mech.
    FUser fresh = FUser::New();
    std::string replaced;
    if (stored->Name.empty()) {
      stored->Name = fresh.Name;
      replaced += " Name";
    }
    if (!stored->StatsData) {
      stored->StatsData = fresh.StatsData;
      replaced += " StatsData";
    }
    if (!stored->MyMech || !stored->MyMech->Base || stored->MyMech->Base->UID.empty()) {
      stored->MyMech = fresh.MyMech;
      replaced += " MyMech";
    }
    engine::Log::Error("User: the profile record was incomplete; replaced:" + replaced, this);
    Data = std::move(*stored);
  } else {
    Data = std::move(*stored);
    bRecordRead = true;
    return;
  }
  bRecordRead = true;
  if (Data.MyMech) GrantMissingParts(*Data.MyMech);
}

void User::GrantMissingParts(const Davud::FMech& Mech) {
  for (const Davud::FMech::Place* place :
       {&Mech.Base, &Mech.Cockpit, &Mech.Backpack, &Mech.LGun, &Mech.TGun, &Mech.RGun}) {
    if (!*place || (*place)->IsEmpty()) continue;
    if (Inv->HasPart(&**place)) continue;
    Inv->Add((*place)->AsItem(), true);
  }
}

std::optional<FUser> User::LoadFUser() {
  return HBPlugin::Persistence::GetEncrypted<std::optional<FUser>>(PrefsKey, std::nullopt);
}

void User::Save() {
  if (bRecordRead) HBPlugin::Persistence::SaveEncrypted(PrefsKey, Data);
  if (Inv) Inv->Save();
  if (QVGameInstance::Exist()) {
    QVGameInstance* instance = QVGameInstance::I();
    // Before the controller has loaded them, its slots are empty defaults: saving them would
    // erase the stored boxes.
    if (instance->LootBoxesStarted()) {
      if (HBPlugin::LootBoxController* boxes = instance->LBController.Get()) boxes->Save();
    }
  }
  if (RatingProgress) RatingProgress->Save();
  if (ArcadeProgress && bArcadeRead) ArcadeProgress->Save();
}

float User::GetStat(std::string_view Key) const { return Data.GetStat(Key); }

float User::UpdateStat(std::string_view Key, float Delta, bool bSet) { return Data.UpdateStat(Key, Delta, bSet); }

std::optional<engine::DateTime> User::GetPrevBattleTime() const {
  return HBPlugin::Persistence::GetEncrypted<std::optional<engine::DateTime>>(kPrevBattleTimeKey, std::nullopt);
}

void User::CombatEnd_UpdateStats(const CombatResult& Result) {
  UpdateStat(Stats::TotalBattles, 1.0f, false);
  switch (QVGameInstance::GetSelectedGameMode()) {
    case ECombatMode::ARCADE: UpdateStat(Stats::ArcadeTotalBattles, 1.0f, false); break;
    case ECombatMode::QUICK_MATCH: {
      const int total = engine::MathUtil::RoundToInt(UpdateStat(Stats::QMTotalBattles, 1.0f, false));
      UpdateAveragePerfomance(Result.PlayerStats.Perfomance, total);
      if (Result.Result == CombatResult::EResult::WIN) UpdateStat(Stats::QMTotalWins, 1.0f, false);
      const engine::DateTime now = engine::WallClock::UtcNow();
      // The day's counter was only reset by the difficulty rule, which runs past the medium
      // cap: everyone below it kept counting forever. It counts today's matches here.
      const std::optional<engine::DateTime> previous = GetPrevBattleTime();
      if (!previous || previous->ToUniversalTime().Date() < now.Date()) {
        UpdateStat(Stats::QMTodaysBattles, 0.0f, true);
      }
      HBPlugin::Persistence::SaveEncrypted(kPrevBattleTimeKey, now);
      UpdateStat(Stats::QMTodaysBattles, 1.0f, false);
      break;
    }
    case ECombatMode::BOSS_DUEL:
    case ECombatMode::TBA: break;
  }
  // The statistics used to wait for some later save; a crash after the match lost them.
  if (QVGameInstance::Exist()) {
    QVGameInstance::Save();
  } else {
    Save();
  }
}

void User::UpdateAveragePerfomance(float NewVal, int Total) {
  if (Total <= 0) return;
  // The average sets the quick match's opponents; a value that is not a number would stay in it
  // for good. A stored average that is not finite starts again from this battle.
  float average = GetStat(Stats::AvPerfomance);
  if (!std::isfinite(average)) average = 0.0f;
  if (!std::isfinite(NewVal)) {
    engine::Log::Warning("User: a battle's performance is not a number; the average is kept");
    UpdateStat(Stats::AvPerfomance, average, true);
    return;
  }
  const float updated = average + (NewVal - average) / static_cast<float>(Total);
  UpdateStat(Stats::AvPerfomance, std::isfinite(updated) ? updated : NewVal, true);
}

void User::SetLeagueConfig() {
  const std::vector<std::shared_ptr<const HBPlugin::ProgressConfigSO>> leagues = ProfileConfig::Current().Leagues();
  if (leagues.empty()) return;
  int32_t rating = 0;
  if (Inv) {
    if (const HBPlugin::Item* item = Inv->GetUserItem(kRatingType, Inventory::kRating)) rating = item->Amount;
  }
  for (const std::shared_ptr<const HBPlugin::ProgressConfigSO>& league : leagues) {
    if (!league) continue;
    const auto [first, last] = LeagueBounds(*league);
    if (first == 0 && last == 0) continue;
    if (first <= rating && rating < last) {
      RatingProgress = std::make_unique<HBPlugin::AProgress>(league);
      RatingProgress->Init(rating);
      return;
    }
  }
}

void User::ValidateMechPartLevel(Inventory& Items, Davud::FMech& Mech) {
  ValidateLevelForPart(Items, Mech.Base);
  ValidateLevelForPart(Items, Mech.Cockpit);
  if (Mech.Backpack && Mech.Backpack->UID.empty()) {
    Mech.Backpack.reset();
  } else {
    ValidateLevelForPart(Items, Mech.Backpack);
  }
  ValidateLevelForPart(Items, Mech.LGun);
  if (Mech.TGun && Mech.TGun->UID.empty()) {
    Mech.TGun.reset();
  } else {
    ValidateLevelForPart(Items, Mech.TGun);
  }
  ValidateLevelForPart(Items, Mech.RGun);
}

void User::ValidateLevelForPart(Inventory& Items, std::optional<Davud::FMechPart>& Part) {
  if (!Part) return;
  const HBPlugin::Item* item = Items.GetUserItem(Part->ItemType(), Part->UID);
  if (item == nullptr) {
    engine::Log::Error("User don't have part! But it in his save file! " + Part->UID);
    return;
  }
  if (item->MaxAmount != Part->Lvl) {
    engine::Log::Error("User Item and Mech Part have different levels! " + std::to_string(item->MaxAmount) +
                       " != " + std::to_string(Part->Lvl));
    Part->Lvl = item->MaxAmount;
  }
}

void User::OnItemChanged(HBPlugin::Item& Current, int32_t Delta, bool /*bInstant*/) {
  if (Current.Type != kRatingType || Current.UID != Inventory::kRating) return;
  if (!RatingProgress) return;
  RatingProgress->ReportProgress(Delta);
  const HBPlugin::ProgressConfigSO* league = RatingProgress->Config.get();
  if (league == nullptr || league->Levels.empty()) return;
  if (league->Levels.back().Required < RatingProgress->CurrentAmount) {
    SetLeagueConfig();
    if (RatingProgress) RatingProgress->ClaimedReward = -1;
  }
}

void User::OnDestroy() {
  if (Inv && bSubscribed) Inv->AllItems.EventOnItemChanged.Remove(this, &User::OnItemChanged);
  bSubscribed = false;
  if (bInstalled && IPlayerRecord::Current() == this) IPlayerRecord::Install(nullptr);
  bInstalled = false;
}

}  // namespace QV
