// A broken content file is rejected with a message naming its address, its path and the field;
// the accessors of that asset keep their fallbacks while the rest of the set still loads. And the
// reference check names every identifier that leads nowhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/tasks/TaskConfigSO.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/Configs.h"
#include "game/core/config/ContentCheck.h"
#include "game/core/notifications/QVNotifications.h"
#include "support/TestWorld.h"

namespace {

using engine::Json;
using QV::Configs;

/// Sets one value of a file of the scratch copy, addressed by a JSON pointer.
void Edit(const qvtest::ScratchCopy& copy, const std::string& file, const std::string& pointer, const Json& value) {
  // The whole file is parsed, changed and written back, so the loader meets ordinary JSON in which
  // a single value differs from the shipped content.
  engine::ParseResult parsed = engine::ParseJson(copy.Read(file));
  // ASSERT_TRUE returns from this helper only: the calling test goes on with the file unedited,
  // and the failure printed here names the file that did not parse.
  ASSERT_TRUE(parsed.ok) << file;
  // Indexing by a pointer adds a key that the object lacks instead of failing. The misspelt-field
  // test relies on that to plant 'Prise'; a typing slip in a pointer would likewise add a field
  // rather than stop here.
  parsed.value[Json::json_pointer(pointer)] = value;
  copy.Write(file, parsed.value.dump(2));
}

/// The first error line holding every one of `parts`; null when none does.
const engine::LogEntry* ErrorWith(const qvtest::LogCapture& log, const std::vector<std::string>& parts) {
  for (const engine::LogEntry& entry : log.Entries()) {
    // Only the Error level counts, so a warning with the same words does not satisfy a caller.
    if (entry.Level != engine::LogLevel::Error) continue;
    // All parts have to sit in one entry, in any order. Parts spread over two errors do not match,
    // which is what ties the address, the file and the field to a single message.
    bool all = true;
    for (const std::string& part : parts) all = all && entry.Message.find(part) != std::string::npos;
    if (all) return &entry;
  }
  return nullptr;
}

// One row of the table. Pointer and Named describe the same spot in two notations,
// "/ShopItems/0/SKU" for the edit and "ShopItems[0].SKU" for the message, both counting from zero,
// so they have to be changed together.
struct BrokenFile {
  const char* What;
  const char* File;
  const char* Pointer;
  // The value put at Pointer. It is valid JSON of a kind the field cannot take, so the rejection
  // comes from reading the field and not from parsing the file.
  Json Value;
  /// The address, the file and the field the error must name.
  std::vector<std::string> Named;
  /// What the accessors answer afterwards.
  std::function<void(const char* what)> Fallback;
};

// Every row has two halves: one error must name the spot, and the static accessors must then give
// their answers for an asset that is not there. The accessors take no registry argument, so they
// are asked while the row's own world and registry are still alive.
TEST(ConfigsLoadFailureTest, ABrokenFileIsRejectedByNameAndItsAccessorsFallBack) {
  const BrokenFile cases[] = {
      {"a shop entry's SKU is a number",
       "config/economy/Shop.json",
       "/ShopItems/0/SKU",
       5,
       {"config/economy/Shop", "Shop.json", "ShopItems[0].SKU"},
       [](const char* what) {
         EXPECT_EQ(Configs::GetShopData(), nullptr) << what;
         // A coefficient has no null to give, so the missing shop answers with the neutral factor
         // 1.
         EXPECT_EQ(Configs::GetSecInGemCoeff(), 1.0f) << what;
         EXPECT_NE(Configs::GetSales(), nullptr) << what << ": the other assets still load";
       }},
      {"an arcade stage's level factor is a text",
       "config/arcade/Arcade.json",
       "/AllDifficulties/0/Chapters/0/Combats/1/AILevelCoef",
       "x",
       {"config/arcade/Arcade", "Arcade.json", "AllDifficulties[0].Chapters[0].Combats[1].AILevelCoef"},
       [](const char* what) {
         // One bad factor deep in the second combat of the first chapter rejects the asset whole,
         // and the arcade settings go with it. The boss-duel check shows that the damage stays
         // within one mode.
         EXPECT_EQ(Configs::GetArcadeConfig(), nullptr) << what;
         EXPECT_EQ(Configs::COMBAT_SETTINGS(QV::ECombatMode::ARCADE), nullptr) << what;
         EXPECT_NE(Configs::COMBAT_SETTINGS(QV::ECombatMode::BOSS_DUEL), nullptr) << what;
       }},
      {"a quick-match difficulty's match time is a text",
       "config/modes/QuickMatch_Easy.json",
       "/MatchTimeSec",
       "long",
       {"config/modes/QuickMatch_Easy", "QuickMatch_Easy.json", "MatchTimeSec"},
       [](const char* what) {
         // No player record is installed, so the difficulty chosen is Easy, the very asset that is
         // broken. The null shows that a failed difficulty is not replaced by another one,
         // although Medium has loaded.
         EXPECT_EQ(Configs::COMBAT_SETTINGS(QV::ECombatMode::QUICK_MATCH), nullptr) << what << ": a new player's";
         EXPECT_NE(Configs::Get()->QMConfig->Medium.Get(), nullptr) << what;
       }},
      {"a skin's amount is a text",
       "config/items/MechSkins.json",
       "/WithCost/0/Data/Amount",
       "one",
       {"config/items/MechSkins", "MechSkins.json", "WithCost[0].Data.Amount"},
       [](const char* what) {
         EXPECT_EQ(Configs::GetSkins(), nullptr) << what;
         // The default skin is still answered by name when there is no skin table to look it up
         // in.
         EXPECT_EQ(Configs::GetDefaultSkin(), "T_Davud_Honey") << what;
       }},
      {"a league level's requirement is a text",
       "config/progress/League_2.json",
       "/Levels/1/Required",
       "lots",
       {"config/progress/League_2", "League_2.json", "Levels[1].Required"},
       [](const char* what) {
         // The accesses below need the leagues asset, which survives the loss of one of its
         // tracks. ASSERT_NE leaves only this lambda, not the loop over the rows.
         ASSERT_NE(Configs::LeaguesConfig(), nullptr) << what;
         // Rating 0 still finds the first league, while 350 finds none: a lost track leaves a hole
         // in the table and its neighbours are not stretched over it.
         EXPECT_EQ(Configs::LeaguesConfig()->GetLeague(0)->Key, "League_1") << what;
         EXPECT_EQ(Configs::LeaguesConfig()->GetLeague(350), nullptr) << what << ": its range has no league";
       }},
      {"a loot box's draw count has a fraction",
       "config/economy/LootBoxes.json",
       "/LootBoxes/1/RewardAmount",
       2.5,
       {"config/economy/LootBoxes", "LootBoxes.json", "LootBoxes[1].RewardAmount"},
       [](const char* what) {
         // 2.5 is a number, yet a draw count has to be whole, so the file is rejected instead of
         // the count being cut to 2. Lookups then report absence in their own way, one by null and
         // one by an empty optional.
         EXPECT_EQ(Configs::GetBox("CommonBox"), nullptr) << what;
         EXPECT_FALSE(Configs::GetBoxToOpen("CommonBox").has_value()) << what;
       }},
      {"a supply of sales whose priority is a text",
       "config/economy/Sales.json",
       "/AllSales/2/Priority",
       "high",
       {"config/economy/Sales", "Sales.json", "AllSales[2].Priority"},
       [](const char* what) {
         EXPECT_EQ(Configs::GetSales(), nullptr) << what;
         // The numeric accessors cannot answer null as GetSales does, so they fall back to fixed
         // numbers that callers can use without a check.
         EXPECT_EQ(Configs::GetSimultaneousSales(), 1) << what;
         EXPECT_EQ(Configs::GetSalesPopupsCooldown(), 360) << what;
       }},
      {"the registry file's colour is not one",
       "config/Configs.json",
       "/RarityColors/3",
       "blue",
       {"config/Configs", "Configs.json", "RarityColors[3]"},
       [](const char* what) {
         // Here the registry file itself is at fault, not an asset it refers to. The load as a
         // whole counts as failed, and Shop.json, though intact, is not reachable either.
         EXPECT_FALSE(Configs::Get()->IsContentLoaded()) << what;
         EXPECT_EQ(Configs::GetShopData(), nullptr) << what << ": nothing of the registry file is taken";
         // Entries 0 to 2 come before the bad one, and they are dropped as well: the list is not
         // left half filled.
         EXPECT_TRUE(Configs::Get()->RarityColors.empty()) << what;
       }},
  };
  // A fresh world and scratch copy for each row keep one row's edit, log lines and registry out of
  // the next.
  for (const BrokenFile& c : cases) {
    qvtest::TestWorld tw;
    qvtest::ScratchCopy copy;
    // The edit has to come before LoadRegistry, which reads its content from the root of this
    // copy.
    Edit(copy, c.File, c.Pointer, c.Value);
    qvtest::LoadRegistry(tw, copy.Root());
    const engine::LogEntry* error = ErrorWith(tw.Log(), c.Named);
    // EXPECT and not ASSERT, so a wrong message does not hide whether the fallbacks work.
    EXPECT_NE(error, nullptr) << c.What << ": no error names all of the address, the file and the field";
    c.Fallback(c.What);
  }
}

// These rows damage a file in ways that a single replaced value cannot express, so each brings its
// own action. The load is also driven by hand here, step by step, because the test wants to hear
// the result from EventOnContentLoaded.
TEST(ConfigsLoadFailureTest, AFileThatIsNotJsonOrIsMissingIsNamedToo) {
  struct Case {
    const char* What;
    std::function<void(const qvtest::ScratchCopy&)> Break;
    // Holds only what can be known in each case: a missing file is looked for by its address
    // alone, with no field to name.
    std::vector<std::string> Named;
    std::function<void()> Check;
  };
  // In the last row both files are sound, but the address leads to an asset of another type. The
  // error must therefore name the referring field, the type found and the type wanted.
  const Case cases[] = {
      {"the registry file is not JSON",
       [](const auto& c) { c.Write("config/Configs.json", "{ \"InitialDavud\": ["); },
       {"config/Configs", "Configs.json"},
       [] {
         // With nothing parsed, even a plain number of the registry has to come from a fallback.
         EXPECT_EQ(Configs::GetMaxUpgradeForADSoft(), 1500);
         EXPECT_EQ(Configs::GetArcadeConfig(), nullptr);
       }},
      {"the sales file is gone",
       [](const auto& c) { std::filesystem::remove(c.Root() / "config/economy/Sales.json"); },
       {"config/economy/Sales"},
       [] {
         EXPECT_EQ(Configs::GetSales(), nullptr);
         // The sales numbers fall back, while the shop, a separate file, is unaffected by the
         // missing one.
         EXPECT_EQ(Configs::GetSalesBattlesReq(), 3);
         EXPECT_NE(Configs::GetShopData(), nullptr);
       }},
      {"a quick-match difficulty names arcade settings",
       [](const auto& c) { Edit(c, "config/modes/QuickMatch.json", "/Easy", "config/arcade/Normal_Stage"); },
       {"QMConfig.Easy", "ArcadeCombatSettingsSO", "QuickMatchCombatSettingsSO"},
       [] { EXPECT_EQ(Configs::COMBAT_SETTINGS(QV::ECombatMode::QUICK_MATCH), nullptr); }},
  };
  for (const Case& c : cases) {
    qvtest::TestWorld tw;
    qvtest::ScratchCopy copy;
    c.Break(copy);
    // Starts as true so that the EXPECT_FALSE below can pass only if the event was raised, and
    // raised with false. Starting from false would hide an event that never came.
    bool loaded = true;
    QV::Configs* configs = qvtest::MakeEmptyRegistry();
    // The listener is added before Load, so the result cannot be missed however early it is
    // raised.
    configs->EventOnContentLoaded.Add(configs, "test", [&loaded](bool ok) { loaded = ok; });
    // The root must point at the scratch copy before Load begins, or the damage done by Break
    // would not be what is read.
    engine::AssetRegistry::Of(tw.World()).SetRoot(copy.Root());
    configs->Load();
    // Loading goes on while the world is stepped, so nothing may be checked until IsLoading turns
    // false. The limit of 200 turns a load that never ends into a failure instead of a hang.
    ASSERT_TRUE(tw.StepUntil([&] { return !configs->IsLoading(); }, 200)) << c.What;
    EXPECT_NE(ErrorWith(tw.Log(), c.Named), nullptr) << c.What;
    c.Check();
    // True for the first row alone, the one that breaks the registry file. For the other rows the
    // event's value is left unchecked.
    if (c.Named.front() == "config/Configs") {
      EXPECT_FALSE(loaded) << c.What;
    }
  }
}

// The counterpart of the wrong-typed fields above: a key the loader does not know costs a warning,
// not the asset.
TEST(ConfigsLoadFailureTest, AMisspeltFieldIsAWarningAndTheFileStillLoads) {
  qvtest::TestWorld tw;
  qvtest::ScratchCopy copy;
  Edit(copy, "config/economy/Shop.json", "/ShopItems/0/Prise", 3);
  qvtest::LoadRegistry(tw, copy.Root());
  // Exactly one warning is wanted, with the same indexed path that the errors use, so the entry
  // can be found in the file.
  EXPECT_EQ(tw.Log().Count("unknown field 'ShopItems[0].Prise'", engine::LogLevel::Warning), 1);
  EXPECT_NE(Configs::GetShopData(), nullptr);
  EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);
}

// ---- the reference check

struct Dangling {
  const char* What;
  std::function<void(Configs&)> Break;
  const char* Reported;
};

TEST(ContentCheckTest, EveryIdentifierThatLeadsNowhereIsReported) {
  using HBPlugin::Item;
  // Some rows pin an index and so lean on the shipped content. 'CombatReward[2]' holds only while
  // the Easy settings ship with two rewards, because push_back puts the added one third, at index
  // 2.
  const Dangling cases[] = {
      {"an unknown initial part", [](Configs& c) { c.InitialDavud[0] = "B_NOPE"; },
       "InitialDavud[0]: the part 'B_NOPE' is not in the part catalogue"},
      {"an initial part in the wrong place", [](Configs& c) { c.InitialDavud[1] = "G_RATTLER"; },
       "InitialDavud[1]: the part 'G_RATTLER' is a GUN, not a COCKPIT"},
      {"an opponent skin nobody sells", [](Configs& c) { c.QMConfig->Easy->AIAvailableSkins.push_back("T_Nope"); },
       "the skin 'T_Nope' is unknown"},
      {"a settings asset without scenes", [](Configs& c) { c.QMConfig->Medium->SceneNames.clear(); },
       "SceneNames is empty"},
      {"a reward the inventory does not keep",
       [](Configs& c) { c.BossDuel->CombatSettings->CombatReward.push_back(Item("Resource", "GOLD", 1, 2)); },
       "the resource 'GOLD' is not one the inventory keeps"},
      {"a loot-box reward of an unknown part",
       [](Configs& c) {
         c.LootBoxes->GACHAData.Boxes[0].RewardsList.push_back({Item("PartGun", "G_NOPE", 1, 2), 5});
       },
       "the part 'G_NOPE' is not in the part catalogue"},
      {"a box naming a missing reward table", [](Configs& c) { c.LootBoxes->LootBoxes[1].GACHAuid = "NOPE"; },
       "the reward table 'NOPE' is missing"},
      {"a sale of an unknown skin",
       [](Configs& c) { c.AllSales->AllSales[0].SalesContent.push_back(Item("MechSkin", "T_Gone", 1)); },
       "the skin 'T_Gone' is unknown"},
      {"an opponent template with a cockpit for a base",
       [](Configs& c) { c.Arcade->AllDifficulties[0].Chapters[0].Combats[0].AIPrototype.Base->UID = "C_CRATE"; },
       "the part 'C_CRATE' is a COCKPIT, not a BASE"},
      {"a boss stage without boss settings",
       [](Configs& c) { c.Arcade->AllDifficulties[0].Chapters[0].Combats[0].SubMode = QV::ECombatSubMode::BOSS; },
       "a boss stage needs boss-duel settings"},
      {"a daily deal that is not a part",
       [](Configs& c) {
         // The table is found by its BoxUID and not by position. If no table were called "ADS"
         // nothing would change, the set would stay clean and the row would fail.
         for (auto& table : c.DailyDeals->Boxes) {
           if (table.BoxUID == "ADS") table.RewardsList.push_back({Item("Resource", "SOFT", 10, 20), 1});
         }
       },
       "a daily deal must be a part"},
      {"a league whose key the rating road cannot read",
       [](Configs& c) {
         // The track is copied, the copy changed and then put in place of the old asset, so the
         // loaded track itself is not altered. The league at index 1 has to carry the key
         // "League_2", one more than its index.
         auto renamed = std::make_shared<HBPlugin::ProgressConfigSO>(*c.Leagues->Leagues[1].Asset);
         renamed->Key = "Silver";
         c.Leagues->Leagues[1].Asset = renamed;
       },
       "the track's Key must be \"League_2\""},
      // Boxes are granted from six places; each must name a box of the one catalogue (these
      // UIDs are the framework sample's, which the game does not ship).
      {"a battle reward box the catalogue lacks",
       [](Configs& c) { c.QMConfig->Easy->CombatReward.push_back(Item("LootBox", "COMMON", 1, 1)); },
       "CombatReward[2]: the loot box 'COMMON' is unknown"},
      {"a performance-track box the catalogue lacks",
       [](Configs& c) {
         // Copied and swapped in like the league track above. The level changed here, 0, is the
         // one the expected path names.
         auto track = std::make_shared<HBPlugin::ProgressConfigSO>(*c.QMConfig->Easy->PerfomanceReward.Asset);
         track->Levels[0].Reward = Item("LootBox", "LEGENDARY", 1);
         c.QMConfig->Easy->PerfomanceReward.Asset = track;
       },
       "PerfomanceReward.Levels[0]: the loot box 'LEGENDARY' is unknown"},
      {"a league-road box the catalogue lacks",
       [](Configs& c) {
         auto league = std::make_shared<HBPlugin::ProgressConfigSO>(*c.Leagues->Leagues[0].Asset);
         league->Levels[1].Reward = Item("LootBox", "UNCOMMON", 1);
         c.Leagues->Leagues[0].Asset = league;
       },
       "Leagues.Leagues[0].Levels[1]: the loot box 'UNCOMMON' is unknown"},
      {"a sale box the catalogue lacks",
       [](Configs& c) { c.AllSales->AllSales[0].SalesContent.push_back(Item("LootBox", "MYTHIC", 1)); },
       "the loot box 'MYTHIC' is unknown"},
      {"a shop box that does not exist",
       [](Configs& c) { c.ShopSettings->ShopItems[0].ItemWithPrice.Data = Item("LootBox", "MysteryBox", 1); },
       "the loot box 'MysteryBox' is unknown"},
      {"a wardrobe tab missing",
       [](Configs& c) {
         auto& tabs = c.WardrobeTabs->WithCost;
         tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [](const auto& t) { return t.Data.UID == "GUN_T"; }),
                    tabs.end());
         // Runs after the erase, so the check meets an asset that was enabled with the tab already
         // gone.
         c.WardrobeTabs->OnEnable();
       },
       "the tab 'GUN_T' is missing"},
      {"a part without a price",
       [](Configs& c) {
         // Drops whichever price comes last. The expected text names no part for that reason, and
         // the row survives a change in the order of the guns.
         c.GunsItems->WithCost.pop_back();
         c.GunsItems->OnEnable();
       },
       "has no price entry"},
  };
  for (const Dangling& c : cases) {
    qvtest::TestWorld tw;
    // Loaded anew for each row, since Break leaves the registry damaged.
    Configs* configs = qvtest::LoadRegistry(tw);
    // Without a clean start, a problem that was there already could match and the row would pass
    // without Break having done anything.
    ASSERT_TRUE(QV::ContentCheck::Run(*configs).empty()) << c.What << ": the shipped set starts clean";
    c.Break(*configs);
    const std::vector<std::string> problems = QV::ContentCheck::Run(*configs);
    // One matching problem is enough; a single break may well raise several.
    const bool reported = std::any_of(problems.begin(), problems.end(), [&](const std::string& problem) {
      return problem.find(c.Reported) != std::string::npos;
    });
    // The first problem is quoted only when there is one, because front() on an empty vector is
    // undefined.
    EXPECT_TRUE(reported) << c.What << ": expected \"" << c.Reported << "\" among " << problems.size() << " problems"
                          << (problems.empty() ? "" : ", the first: " + problems.front());
  }
}

// RunNotifications takes the id table as an argument, so the rows vary the table and leave the
// registry alone. One load therefore serves them all.
TEST(ContentCheckTest, BoxRemindersThatLeadNowhereOrCollideAreReported) {
  using Ids = std::vector<Notifications::BoxReminderId>;
  const auto shipped = Notifications::QVNotifications::ShippedBoxReminderIds();
  // Works on a copy and returns it, so each row differs from the shipped table by its own change
  // only, and `shipped` is still intact for the clean-start check.
  const auto with = [&shipped](const std::function<void(Ids&)>& change) {
    Ids ids = shipped;
    change(ids);
    return ids;
  };
  // The rows touch entries 0 to 3 and drop the last, so the shipped table must have at least four
  // entries and end with 'LegendaryBox'.
  const struct {
    const char* What;
    Ids Table;
    const char* Reported;
  } cases[] = {
      {"the example UID of an old catalogue", with([](Ids& ids) { ids[0].UID = "SUPPLY_1"; }),
       "the loot box 'SUPPLY_1' is unknown"},
      {"a shipped box left without an id", with([](Ids& ids) { ids.pop_back(); }),
       "the loot box 'LegendaryBox' has no reminder id of its own"},
      {"two boxes on one id", with([](Ids& ids) { ids[1].Id = ids[2].Id; }), "so one reminder would replace the other"},
      {"an id among the other reminders", with([](Ids& ids) { ids[3].Id = 12; }), "is outside 6..11"},
      {"one box named twice", with([](Ids& ids) { ids.push_back({ids[0].UID, 8}); }), "the box has an id already"},
  };
  qvtest::TestWorld tw;
  Configs* configs = qvtest::LoadRegistry(tw);
  // 6 and 11 are the limits of the ids open to boxes. The row that sets 12 steps just past the
  // upper one.
  ASSERT_TRUE(QV::ContentCheck::RunNotifications(*configs, shipped, 6, 11).empty()) << "the shipped ids start clean";
  for (const auto& c : cases) {
    // A row may cause more than it names: renaming the first UID to 'SUPPLY_1' also takes the id
    // away from the box that had it. Hence the search for one text instead of a count.
    const std::vector<std::string> problems = QV::ContentCheck::RunNotifications(*configs, c.Table, 6, 11);
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.find(c.Reported) != std::string::npos; }))
        << c.What << ": expected \"" << c.Reported << "\" among " << problems.size() << " problems";
  }
}

TEST(ContentCheckTest, TaskProblemsAreReportedToo) {
  qvtest::TestWorld tw;
  Configs* configs = qvtest::LoadRegistry(tw);
  const auto shipped = qvtest::LoadAsset<HBPlugin::TaskConfigSO>(tw, "config/tasks/Tasks");
  ASSERT_NE(shipped, nullptr);
  // The faults are planted in a copy, made after the null check because it dereferences the loaded
  // asset.
  HBPlugin::TaskConfigSO tasks = *shipped;
  ASSERT_TRUE(QV::ContentCheck::RunTasks(*configs, tasks).empty());
  // Four faults go in together and a single run has to report them all, which shows that the check
  // does not stop at the first problem.
  tasks.AllTasks[0].ImplUID = "Dance";
  tasks.AllTasks[1].Progress->Type = "BOSS";
  tasks.FirstTasksPack.push_back("NO_SUCH_TASK");
  tasks.RewardRoadConfig.Levels[2].Reward = HBPlugin::Item("LootBox", "GhostBox", 1);
  const std::vector<std::string> problems = QV::ContentCheck::RunTasks(*configs, tasks);
  for (const char* expected : {"the kind 'Dance' is unknown", "a battle task counts", "the task 'NO_SUCH_TASK'",
                               "the loot box 'GhostBox' is unknown"}) {
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
      return p.find(expected) != std::string::npos;
    })) << expected;
  }
}

}  // namespace
