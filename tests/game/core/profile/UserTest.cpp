/*
 * Drives a player profile through its life: first start, load and repair of a stored record,
 * statistics after matches, and the write back to the store. Most tests put a profile and an
 * inventory in the preferences first and then call StartProfile, because the load and its repairs
 * run there. What is stored after that call would come too late for them. Profile and inventory
 * are separate records that must agree on which parts are owned and at what level, and many tests
 * make them disagree on purpose. Tests about saving restart the preferences and read the records
 * back with the static loaders.
 */
#include "game/core/profile/User.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/profile/ProfileTestSupport.h"

namespace {

using HBPlugin::Item;
using HBPlugin::Persistence;
using QV::CombatResult;
using QV::ECombatMode;
using QV::FUser;
using QV::Stats;

// The store helpers need no running game, while SelectMode does, so it follows StartProfile.
class UserTest : public qvtest::GameFixture {
 protected:
  /// A started profile on a fresh instance (loot boxes loaded too, as start-up does).
  QV::User& StartProfile() {
    // The returned profile belongs to this instance. A test that calls DestroyInstance has to take
    // the reference again from a new StartProfile.
    QV::QVGameInstance* instance = MakeInstance();
    instance->Usr->BeginPlay();
    return *instance->Usr;
  }

  // The name and the seven battles differ from what a new profile gets ("Player", no battles), so
  // a test can tell a loaded record from a replacement. The level goes to the base alone.
  static FUser StoredUser(int partLevel = 1) {
    FUser user = FUser::New();
    user.Name = "Kai";
    user.MyMech->Base->Lvl = partLevel;
    // With true as the last argument the value is set, not added to what is there.
    user.UpdateStat(Stats::TotalBattles, 7.0f, true);
    return user;
  }

  /// Stores a profile with its inventory, as an earlier run left them.
  static void StoreProfile(const FUser& user, int inventoryLevel) {
    // The base must be present and have a UID, since its item is looked up again below. Places
    // without a value or UID are skipped, and so are the places not in this list, such as the top
    // gun.
    QV::Inventory stored;
    stored.AllItems.Add(Item("Resource", "SOFT", 50, 0));
    for (const auto* place : {&user.MyMech->Base, &user.MyMech->Cockpit, &user.MyMech->LGun}) {
      if (*place && !(*place)->UID.empty()) stored.AllItems.Add((*place)->AsItem());
    }
    // A part's item carries its level in MaxAmount and the owned count in Amount. Overwriting the
    // level lets the two records disagree: StoredUser(2) with an inventoryLevel of 3 gives a base
    // of level 2 in the profile and 3 in the inventory.
    stored.AllItems.Get("PartBase", user.MyMech->Base->UID)->MaxAmount = inventoryLevel;
    stored.AllItems.Add(Item("MechSkin", "SKIN_A", 1, 0));
    // The records are written one by one, so a test can replace the profile afterwards and keep
    // this inventory.
    stored.Save();
    Persistence::SaveEncrypted(QV::User::PrefsKey, user);
  }

  static CombatResult Match(ECombatMode mode, CombatResult::EResult result, float performance) {
    CombatResult match;
    match.Mode = mode;
    match.Result = result;
    match.PlayerStats.Perfomance = performance;
    return match;
  }

  // The match result carries a mode of its own; tests set both to the same one.
  static void SelectMode(ECombatMode mode) { QV::QVGameInstance::I()->SelectedMode = mode; }
};

// Nothing is stored beforehand, so this start takes the new player's path.
TEST_F(UserTest, FirstStartHoldsInitialContentAndStarterPartsAtLevelOne) {
  QV::User& user = StartProfile();

  EXPECT_EQ(user.Data.Name, "Player");
  // GetStat answers 0 for a missing key as well, so the keys themselves have to be looked for.
  for (const char* key : {Stats::QMTotalBattles, Stats::QMTotalWins, Stats::QMTotalKills}) {
    ASSERT_TRUE(user.Data.StatsData->Data.contains(key)) << key;
    EXPECT_EQ(user.GetStat(key), 0.0f);
  }
  EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, 500);
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, 20);
  for (const auto& [type, uid] : {std::pair{"PartBase", "B_ONE"}, {"PartCockpit", "C_ONE"}, {"PartGun", "G_ONE"}}) {
    const Item* part = Inv().GetUserItem(type, uid);
    ASSERT_NE(part, nullptr) << uid;
    EXPECT_EQ(part->Amount, 1) << uid;
    EXPECT_EQ(part->MaxAmount, 1) << uid;
  }
  // The backpack place has no starter part, which is why the repair further down empties it
  // instead of refilling it.
  EXPECT_EQ(Inv().GetUserItem("PartBackpack", "P_ONE"), nullptr);
  EXPECT_EQ(QV::IPlayerRecord::Current(), &user);
}

TEST_F(UserTest, PartLevelsAreRepairedFromTheInventory) {
  // Only the base differs, 2 in the profile against 3 in the inventory. The inventory's level
  // wins, and the message names it first and appears once.
  StoreProfile(StoredUser(2), 3);
  QV::User& user = StartProfile();

  EXPECT_EQ(user.Data.MyMech->Base->Lvl, 3);
  EXPECT_EQ(tw_.Log().Count("User Item and Mech Part have different levels! 3 != 2"), 1);
  EXPECT_EQ(user.Data.Name, "Kai");
  EXPECT_EQ(user.GetStat(Stats::TotalBattles), 7.0f);
}

TEST_F(UserTest, EmptyTopGunIsDroppedWhileEmptyLeftGunStaysAndIsReported) {
  FUser stored = StoredUser();
  // A default-made part still gives the place a value, unlike a reset place. On load the top gun
  // loses that value, while the left gun keeps it and is the only one logged.
  stored.MyMech->TGun = Davud::FMechPart{};
  stored.MyMech->LGun = Davud::FMechPart{};
  StoreProfile(stored, 1);
  QV::User& user = StartProfile();

  EXPECT_FALSE(user.Data.MyMech->TGun.has_value());
  ASSERT_TRUE(user.Data.MyMech->LGun.has_value());
  EXPECT_EQ(tw_.Log().Count("User don't have part! But it in his save file! "), 1);
}

TEST_F(UserTest, UnreadableProfileKeepsBackupAndGrantsNoSecondStarterSet) {
  StoreProfile(StoredUser(), 1);
  // This replaces the profile alone; the inventory stored one line above stays readable and still
  // owns the starter parts.
  engine::Prefs::SetString("UserData_cr", "not base64 at all!");
  QV::User& user = StartProfile();
  // Saving writes the new record, and the unreadable text must still be found under the backup key
  // after that.
  QV::QVGameInstance::Save();

  EXPECT_EQ(engine::Prefs::GetString("UserData_cr_bad"), "not base64 at all!");
  EXPECT_TRUE(tw_.Log().Contains("UserData_cr_bad"));
  // The stored parts are the player's; a new record must not add the same parts again.
  EXPECT_EQ(Inv().GetUserItem("PartBase", "B_ONE")->Amount, 1);
  EXPECT_EQ(Inv().GetUserItem("PartGun", "G_ONE")->Amount, 1);
  EXPECT_EQ(user.Data.Name, "Player");
}

TEST_F(UserTest, IncompleteProfileKeepsItsStatisticsAndName) {
  FUser stored = StoredUser();
  // The base is removed from a second record, because StoreProfile needs one to store its level.
  // The inventory therefore still owns B_ONE when the profile arrives without a base.
  stored.MyMech->Base.reset();
  StoreProfile(StoredUser(), 1);
  Persistence::SaveEncrypted(QV::User::PrefsKey, stored);
  QV::User& user = StartProfile();

  EXPECT_EQ(user.Data.Name, "Kai");
  EXPECT_EQ(user.GetStat(Stats::TotalBattles), 7.0f);
  ASSERT_TRUE(user.Data.IsValid());
  EXPECT_EQ(user.Data.MyMech->Base->UID, "B_ONE");
  // The repair equips the base the player already owns. An Amount of 2 would mean that it was
  // granted once more.
  EXPECT_EQ(Inv().GetUserItem("PartBase", "B_ONE")->Amount, 1);
}

TEST_F(UserTest, AveragePerformanceIsTheRunningMeanOfQuickMatches) {
  QV::User& user = StartProfile();
  SelectMode(ECombatMode::QUICK_MATCH);
  // The mean after each match runs 1, 1/2, 2/3, 2/4 and 3/5, so it ends at 0.6. The tolerance
  // below covers the rounding of these float steps.
  for (float performance : {1.0f, 0.0f, 1.0f, 0.0f, 1.0f}) {
    user.CombatEnd_UpdateStats(Match(ECombatMode::QUICK_MATCH, CombatResult::EResult::WIN, performance));
  }
  EXPECT_NEAR(user.AverageCombatPerfomance(), 0.6f, 1e-6f);
  EXPECT_EQ(user.GetStat(Stats::QMTotalBattles), 5.0f);
  // Wins follow the match result and not the performance, so the two matches played at 0 count as
  // well.
  EXPECT_EQ(user.GetStat(Stats::QMTotalWins), 5.0f);
  EXPECT_EQ(user.GetStat(Stats::TotalBattles), 5.0f);
}

TEST_F(UserTest, EndOfMatchStatisticsByMode) {
  // The values expected after one lost match in that mode. The total rises in each row, while a
  // boss duel has no counter of its own here and only a quick match leaves a previous battle time.
  struct Case {
    ECombatMode Mode;
    float Total, Arcade, QuickMatches;
    bool PrevBattleTimeWritten;
  };
  for (const Case& c : {Case{ECombatMode::ARCADE, 1, 1, 0, false}, Case{ECombatMode::BOSS_DUEL, 1, 0, 0, false},
                        Case{ECombatMode::QUICK_MATCH, 1, 0, 1, true}}) {
    SCOPED_TRACE(QV::CombatModeName(c.Mode));
    // The old instance goes first, then the store is emptied, and only then a profile starts. Each
    // row thus counts from zero, with nothing left from the mode before it.
    DestroyInstance();
    engine::Prefs::DeleteAll();
    QV::User& user = StartProfile();
    SelectMode(c.Mode);
    user.CombatEnd_UpdateStats(Match(c.Mode, CombatResult::EResult::LOSE, 0.5f));
    EXPECT_EQ(user.GetStat(Stats::TotalBattles), c.Total);
    EXPECT_EQ(user.GetStat(Stats::ArcadeTotalBattles), c.Arcade);
    EXPECT_EQ(user.GetStat(Stats::QMTotalBattles), c.QuickMatches);
    EXPECT_EQ(user.GetPrevBattleTime().has_value(), c.PrevBattleTimeWritten);
  }
}

TEST_F(UserTest, TodaysQuickMatchesStartAgainOnANewUtcDay) {
  QV::User& user = StartProfile();
  SelectMode(ECombatMode::QUICK_MATCH);
  const auto quickMatch = Match(ECombatMode::QUICK_MATCH, CombatResult::EResult::WIN, 1.0f);
  user.CombatEnd_UpdateStats(quickMatch);
  user.CombatEnd_UpdateStats(quickMatch);
  EXPECT_EQ(user.GetStat(Stats::QMTodaysBattles), 2.0f);

  // A full 24 hours reaches the next UTC day from any time of day. The counter then drops its 2
  // and counts the new match, giving 1 instead of 3.
  tw_.WallClock().Advance(engine::TimeSpan::FromHours(24));
  user.CombatEnd_UpdateStats(quickMatch);
  EXPECT_EQ(user.GetStat(Stats::QMTodaysBattles), 1.0f);
}

TEST_F(UserTest, MatchStatisticsSurviveAKillRightAfterTheMatch) {
  // No save is requested here: CombatEnd_UpdateStats has to write the profile itself, or the count
  // is lost when the preferences restart.
  StartProfile().CombatEnd_UpdateStats(Match(ECombatMode::ARCADE, CombatResult::EResult::WIN, 1.0f));
  tw_.RestartPrefs();

  const std::optional<FUser> stored = QV::User::LoadFUser();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->GetStat(Stats::TotalBattles), 1.0f);
}

TEST_F(UserTest, StatisticOperations) {
  // Update returns the value now held. An empty key is ignored and leaves no entry; then 2 is
  // added to nothing, 3 makes it 5, and the last call sets it to 1.
  Stats stats;
  EXPECT_EQ(stats.Update("", 3.0f, false), 0.0f);
  EXPECT_TRUE(stats.Data.empty());
  EXPECT_EQ(stats.Update("K", 2.0f, false), 2.0f);
  EXPECT_EQ(stats.Update("K", 3.0f, false), 5.0f);
  EXPECT_EQ(stats.Update("K", 1.0f, true), 1.0f);
  EXPECT_EQ(stats.Get("missing"), 0.0f);
  // Made without FUser::New(), so reading and updating have to work on a record that nothing has
  // filled yet.
  FUser bare;
  EXPECT_EQ(bare.GetStat("K"), 0.0f);
  EXPECT_EQ(bare.UpdateStat("K", 4.0f, false), 4.0f);
}

// Runs the profile with two leagues whose ranges meet at 100: L1 takes ratings from 0 to 99 at
// start and L2 from 100 to 299.
class UserLeagueTest : public UserTest {
 protected:
  static std::shared_ptr<const HBPlugin::ProgressConfigSO> League(const std::string& key, std::vector<int> required) {
    auto league = std::make_shared<HBPlugin::ProgressConfigSO>();
    league->Key = key;
    for (int r : required) league->Levels.push_back({r, std::nullopt});
    return league;
  }
  UserLeagueTest()
      : leagues_([] {
          QV::ProfileConfig config = MakeConfig();
          // The usual test configuration stays as it is apart from the leagues.
          config.Leagues = [] {
            return std::vector<std::shared_ptr<const HBPlugin::ProgressConfigSO>>{League("L1", {0, 50, 100}),
                                                                                  League("L2", {100, 200, 300})};
          };
          return config;
        }()) {}

  // Writes an inventory holding this rating, replacing the stored one, and hands the number back
  // unchanged. It has to run before StartProfile, which picks the league.
  int32_t RatingOf(int rating) {
    QV::Inventory stored;
    stored.AllItems.Add(Item("Resource", "RATING", rating, 0));
    stored.AllItems.Add(Item("MechSkin", "SKIN_A", 1, 0));
    stored.Save();
    return rating;
  }

  // Set up in the constructor, so the leagues are in force before a test body starts its first
  // profile.
  QV::ScopedProfileConfig leagues_;
};

TEST_F(UserLeagueTest, LeagueIsChosenByRatingRange) {
  struct Case {
    int Rating;
    const char* League;
  };
  // A league includes its first requirement and excludes its last: 99 is still L1, 100 is L2, and
  // 300 lies past both, which leaves no progress object at all.
  for (const Case& c : {Case{0, "L1"}, Case{99, "L1"}, Case{100, "L2"}, Case{299, "L2"}, Case{300, nullptr}}) {
    SCOPED_TRACE(c.Rating);
    DestroyInstance();
    engine::Prefs::DeleteAll();
    RatingOf(c.Rating);
    QV::User& user = StartProfile();
    if (c.League == nullptr) {
      EXPECT_EQ(user.RatingProgress, nullptr);
    } else {
      ASSERT_NE(user.RatingProgress, nullptr);
      EXPECT_EQ(user.RatingProgress->Config->Key, c.League);
    }
  }
}

TEST_F(UserLeagueTest, PassingTheLeaguesLastLevelSwitchesDuringPlay) {
  RatingOf(90);
  QV::User& user = StartProfile();
  // 90 + 10 is exactly 100. A profile started at 100 would get L2, but during play the league has
  // to be passed, which the next point does with 101.
  Inv().Add(Item("Resource", "RATING", 10, 0), false);
  // Exactly on the last requirement: the switch waits for the next start.
  EXPECT_EQ(user.RatingProgress->Config->Key, "L1");
  Inv().Add(Item("Resource", "RATING", 1, 0), false);
  EXPECT_EQ(user.RatingProgress->Config->Key, "L2");
  EXPECT_EQ(user.RatingProgress->ClaimedReward, -1);
}

}  // namespace

namespace {

// A process killed during a new player's first start used to leave a mech equipping parts the
// inventory never got: the start flushed the store once per item added.
TEST_F(UserTest, ANewProfileIsCommittedInOneSaveHoldingEveryEquippedPart) {
  const int before = tw_.Prefs().SaveCount();
  QV::User& user = StartProfile();
  EXPECT_EQ(tw_.Prefs().SaveCount(), before + 1);

  // What that one save wrote is the whole profile: the next run finds every equipped part owned.
  tw_.RestartPrefs();
  // The records are read without starting a game, because a start would repair a missing part and
  // hide it from the check below.
  const std::optional<FUser> stored = QV::User::LoadFUser();
  ASSERT_TRUE(stored.has_value());
  const std::unique_ptr<QV::Inventory> inventory = QV::Inventory::Load();
  ASSERT_NE(inventory, nullptr);
  for (const auto* place : {&stored->MyMech->Base, &stored->MyMech->Cockpit, &stored->MyMech->LGun}) {
    ASSERT_TRUE(place->has_value());
    EXPECT_TRUE(inventory->HasPart(&**place)) << (*place)->UID;
  }
  EXPECT_EQ(stored->Name, user.Data.Name);
}

TEST_F(UserTest, AStoredProfileThatNeedsNoRepairIsNotSavedByLoading) {
  StoreProfile(StoredUser(), 1);
  // Counted after StoreProfile, whose own writes would otherwise be included.
  const int before = tw_.Prefs().SaveCount();
  StartProfile();
  EXPECT_EQ(tw_.Prefs().SaveCount(), before);
}

// One row of the repair test: a change to the mech, the part withheld from the inventory, and the
// place, part and warning expected after the load.
struct UnownedPartCase {
  // Becomes part of the test's name, so it must be unique and hold letters, digits or underscores
  // only.
  const char* Name;
  /// Changes the stored mech (the inventory holds base, cockpit and left gun of the stored mech
  /// before the change, minus `Unowned`).
  std::function<void(Davud::FMech&)> Equip;
  // Compared with the UIDs the mech has after Equip; a UID that is not equipped would withhold
  // nothing.
  std::string Unowned;
  /// The place's part after the repair; empty: the place is emptied.
  std::function<const Davud::FMech::Place&(const Davud::FMech&)> PlaceOf;
  std::string RepairedTo;
  std::string Says;
};

class UnownedPartTest : public UserTest, public ::testing::WithParamInterface<UnownedPartCase> {};

TEST_P(UnownedPartTest, IsRepairedOnLoadWithAWarningAndSaved) {
  const UnownedPartCase& c = GetParam();
  mech_.Add("G_TWO", Davud::FMechPart::EType::GUN);
  mech_.Add("B_TWO", Davud::FMechPart::EType::BASE);
  FUser user = StoredUser();
  c.Equip(*user.MyMech);
  // Built by hand because StoreProfile would always add the base and never the backpack. It is
  // filled after Equip, so a replaced starter part is missing here too.
  QV::Inventory stored;
  stored.AllItems.Add(Item("MechSkin", "SKIN_A", 1, 0));
  for (const auto* place : {&user.MyMech->Base, &user.MyMech->Cockpit, &user.MyMech->LGun, &user.MyMech->Backpack}) {
    if (*place && !(*place)->IsEmpty() && (*place)->UID != c.Unowned) stored.AllItems.Add((*place)->AsItem());
  }
  stored.Save();
  Persistence::SaveEncrypted(QV::User::PrefsKey, user);

  QV::User& loaded = StartProfile();
  const Davud::FMech::Place& place = c.PlaceOf(*loaded.Data.MyMech);
  if (c.RepairedTo.empty()) {
    EXPECT_FALSE(place.has_value());
  } else {
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->UID, c.RepairedTo);
  }
  EXPECT_EQ(tw_.Log().Count(c.Says, engine::LogLevel::Warning), 1);
  EXPECT_EQ(tw_.Log().Count("User don't have part!"), 0) << "nothing is left unowned";
  for (const auto* p : {&loaded.Data.MyMech->Base, &loaded.Data.MyMech->Cockpit, &loaded.Data.MyMech->Backpack,
                        &loaded.Data.MyMech->LGun, &loaded.Data.MyMech->TGun, &loaded.Data.MyMech->RGun}) {
    if (*p && !(*p)->IsEmpty()) {
      EXPECT_TRUE(Inv().HasPart(&**p)) << (*p)->UID;
    }
  }
  // The repair reached the store: the next start needs none.
  tw_.RestartPrefs();
  // The first repair's warning has to be cleared, or it would be counted against the second start.
  tw_.Log().Clear();
  DestroyInstance();
  StartProfile();
  EXPECT_EQ(tw_.Log().Count("which the inventory does not hold"), 0);
}

// Three outcomes are covered: a missing starter part is granted again, another part gives way to
// the place's starter, and a place without a starter is emptied. In the G_TWO and B_TWO rows the
// starter is not owned either, so the repair has to add it to the inventory as well as equip it.
const UnownedPartCase kUnownedPartCases[] = {
    {"StarterGunIsGrantedAgain", [](Davud::FMech&) {}, "G_ONE",
     [](const Davud::FMech& m) -> const Davud::FMech::Place& { return m.LGun; }, "G_ONE",
     "equips G_ONE, which the inventory does not hold; the starter part is granted again"},
    {"StarterBaseIsGrantedAgain", [](Davud::FMech&) {}, "B_ONE",
     [](const Davud::FMech& m) -> const Davud::FMech::Place& { return m.Base; }, "B_ONE",
     "equips B_ONE, which the inventory does not hold; the starter part is granted again"},
    {"OtherGunGivesWayToTheStarterGun",
     [](Davud::FMech& m) {
       m.LGun->UID = "G_TWO";
     },
     "G_TWO", [](const Davud::FMech& m) -> const Davud::FMech::Place& { return m.LGun; }, "G_ONE",
     "its place gets the starter part G_ONE"},
    {"OtherBaseGivesWayToTheStarterBase",
     [](Davud::FMech& m) {
       m.Base->UID = "B_TWO";
     },
     "B_TWO", [](const Davud::FMech& m) -> const Davud::FMech::Place& { return m.Base; }, "B_ONE",
     "its place gets the starter part B_ONE"},
    {"BackpackWithoutAStarterIsEmptied",
     [](Davud::FMech& m) {
       Davud::FMechPart pack;
       pack.UID = "P_ONE";
       pack.Type = Davud::FMechPart::EType::BACKPACK;
       pack.Lvl = 1;
       m.Backpack = pack;
     },
     "P_ONE", [](const Davud::FMech& m) -> const Davud::FMech::Place& { return m.Backpack; }, "",
     "equips P_ONE, which the inventory does not hold; its place is emptied"},
};

INSTANTIATE_TEST_SUITE_P(Places, UnownedPartTest, ::testing::ValuesIn(kUnownedPartCases),
                         [](const ::testing::TestParamInfo<UnownedPartCase>& param) {
                           return std::string(param.param.Name);
                         });

}  // namespace
