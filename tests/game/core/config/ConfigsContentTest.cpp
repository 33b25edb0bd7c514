// The shipped content set: it loads through the registry without a complaint, every identifier
// one asset names exists, and the set gives every mode and screen something to work with.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "framework/tasks/TaskConfigSO.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/Configs.h"
#include "game/core/config/ConfigsData.h"
#include "game/core/config/ContentCheck.h"
#include "game/core/config/SupplyPointSO.h"
#include "game/core/mech/FMech.h"
#include "game/core/notifications/QVNotifications.h"
#include "support/TestWorld.h"

namespace {

using QV::Configs;

// Loads the shipped assets into a fresh registry for each test and checks that they fit together
// as game content. SetUp steps the test world until the load ends; the tests then read the
// registry either through the configs pointer or through the static Configs accessors, which
// answer from that same component. Assets the registry does not hold, such as the daily tasks and
// the supply point, are loaded separately in the same world and compared with it. The last test
// also reads the locale files straight from disk.
class ConfigsContentTest : public testing::Test {
 protected:
  void SetUp() override {
    configs = qvtest::LoadRegistry(tw);
    // LoadRegistry waits only for the load to end, so success is asked for separately. A fatal
    // failure in SetUp makes GoogleTest skip the test body, which is why the tests can dereference
    // configs and its assets without checking them first.
    ASSERT_TRUE(configs->IsContentLoaded());
  }
  qvtest::TestWorld tw;
  // Points at the component on the game object that LoadRegistry created; the fixture does not
  // delete it.
  Configs* configs = nullptr;
};

TEST_F(ConfigsContentTest, TheWholeSetLoadsWithoutAWarningAndHoldsTogether) {
  // Judges the log of the registry load alone. The log is read again at the end of the test, after
  // the further assets have been loaded.
  for (const engine::LogEntry& entry : tw.Log().Entries()) {
    EXPECT_LT(entry.Level, engine::LogLevel::Warning) << entry.Message;
  }
  // Each problem becomes its own non-fatal failure, so one run reports the whole list and not just
  // the first entry.
  for (const std::string& problem : QV::ContentCheck::Run(*configs)) ADD_FAILURE() << problem;

  // The daily tasks the running game loads.
  const auto tasks = qvtest::LoadAsset<HBPlugin::TaskConfigSO>(tw, QV::QVGameInstance::kTaskConfigAddress);
  ASSERT_NE(tasks, nullptr);
  for (const std::string& problem : QV::ContentCheck::RunTasks(*configs, *tasks)) ADD_FAILURE() << problem;
  // The opening-box reminders the game schedules, keyed to this catalogue.
  const auto* notifications = engine::GameObject::Create("Notifications")->AddComponent<Notifications::QVNotifications>();
  for (const std::string& problem :
       QV::ContentCheck::RunNotifications(*configs, notifications->BoxReminderIds,
                                          Notifications::QVNotifications::kFirstBoxId,
                                          Notifications::QVNotifications::kLastBoxId)) {
    ADD_FAILURE() << problem;
  }
  // One side is made a std::string so that the texts are compared; two plain character pointers
  // would be compared by address.
  EXPECT_EQ(Notifications::QVNotifications::kShippedBoxCatalogueAddress,
            std::string(QV::QVGameInstance::kLootBoxConfigAddress));
  const auto supply = qvtest::LoadAsset<QV::SupplyPointSO>(tw, QV::SupplyPointSO::kDefaultAddress);
  ASSERT_NE(supply, nullptr);
  for (const std::string& problem : QV::ContentCheck::RunSupplyPoint(*supply)) ADD_FAILURE() << problem;
  for (const engine::LogEntry& entry : tw.Log().Entries()) {
    EXPECT_LT(entry.Level, engine::LogLevel::Warning) << entry.Message;
  }
}

TEST_F(ConfigsContentTest, TheGameHasOneBoxCatalogue) {
  // The loot-box slots fall back to the same file the registry names, so a box granted anywhere
  // (battles, tracks, leagues, shop, sales, tasks) is one the slots know.
  const auto registryFile = qvtest::LoadAsset<QV::ConfigsData>(tw, Configs::kContentAddress);
  ASSERT_NE(registryFile, nullptr);
  // In this raw record LootBoxes is an address, while the field of the same name in Configs is the
  // loaded catalogue.
  EXPECT_EQ(registryFile->LootBoxes, QV::QVGameInstance::kLootBoxConfigAddress);
  EXPECT_EQ(QV::QVGameInstance::kTaskConfigAddress, std::string("config/tasks/Tasks"));
}

TEST_F(ConfigsContentTest, EveryModeHasSettingsWithScenesToDrawFrom) {
  const QV::QuickMatchConfigSO& qm = *configs->QMConfig;
  const std::set<const void*> levels = {qm.Easy.Get(), qm.Medium.Get(), qm.Hard.Get(), qm.VeryHard.Get()};
  // A null counts as one distinct pointer, so three settings and one null would still give a size
  // of 4. The next check rules that out.
  EXPECT_EQ(levels.size(), 4u) << "four distinct quick-match difficulties";
  EXPECT_EQ(levels.count(nullptr), 0u);
  ASSERT_NE(Configs::COMBAT_SETTINGS(QV::ECombatMode::BOSS_DUEL), nullptr);
  ASSERT_NE(Configs::COMBAT_SETTINGS(QV::ECombatMode::ARCADE), nullptr);
  ASSERT_NE(Configs::COMBAT_SETTINGS(QV::ECombatMode::QUICK_MATCH), nullptr);

  std::vector<QV::CombatSettingsSO*> all = {qm.Easy.Get(), qm.Medium.Get(), qm.Hard.Get(), qm.VeryHard.Get(),
                                            configs->BossDuel->CombatSettings.Get()};
  // Arcade stages carry their own settings, so every one of them joins the list and must pass the
  // same scene and match time checks.
  for (const QV::ArcadeCombat* stage : configs->Arcade->AllCombats()) all.push_back(stage->CombatSettingsSO.Get());
  for (QV::CombatSettingsSO* settings : all) {
    ASSERT_NE(settings, nullptr);
    const std::string scene = settings->GetSceneName();
    EXPECT_FALSE(scene.empty()) << settings->Name;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the name begins with the prefix; a match further in gives npos.
    EXPECT_EQ(scene.rfind("Arena_", 0), 0u) << settings->Name << " draws " << scene;
    EXPECT_GT(settings->MatchTimeSec, 0.0f) << settings->Name;
  }
  EXPECT_EQ(Configs::GetGameModeBattlesReq(QV::ECombatMode::QUICK_MATCH), 0);
  EXPECT_EQ(Configs::GetGameModeBattlesReq(QV::ECombatMode::ARCADE), 0) << "a new player starts in the arcade";
}

TEST_F(ConfigsContentTest, TheArcadeIsChaptersOfSeveralStagesEndingInABossAndStartsGently) {
  const QV::ArcadeConfigSO& arcade = *Configs::GetArcadeConfig();
  // Fatal, because the first difficulty is indexed directly further down; the checks on chapters
  // and combats protect the other indexes in the same way.
  ASSERT_GE(arcade.AllDifficulties.size(), 2u);
  for (const QV::Arcade& difficulty : arcade.AllDifficulties) {
    ASSERT_FALSE(difficulty.Chapters.empty()) << difficulty.SpriteUID;
    for (const QV::ArcadeChapter& chapter : difficulty.Chapters) {
      ASSERT_GE(chapter.Combats.size(), 3u) << chapter.SpriteUID;
      // Stops one short of the last stage: with three combats, stages 0 and 1 must be NONE, and
      // stage 2 is checked after the loop as the boss.
      for (size_t i = 0; i + 1 < chapter.Combats.size(); ++i) {
        EXPECT_EQ(chapter.Combats[i].SubMode, QV::ECombatSubMode::NONE) << chapter.SpriteUID << " stage " << i;
      }
      const QV::ArcadeCombat& last = chapter.Combats.back();
      EXPECT_EQ(last.SubMode, QV::ECombatSubMode::BOSS) << chapter.SpriteUID;
      // The cast gives null both for missing settings and for settings of another type, so this
      // one check covers the two cases.
      EXPECT_NE(dynamic_cast<const QV::BossDuelCombatSettingsSO*>(last.CombatSettingsSO.Get()), nullptr)
          << chapter.SpriteUID;
    }
  }
  // A new player's first battle: one opponent, weaker than the player, dealing less damage.
  const QV::ArcadeCombat& first = arcade.AllDifficulties[0].Chapters[0].Combats[0];
  EXPECT_EQ(first.Players.x, 2);
  EXPECT_EQ(first.Players.y, 2);
  EXPECT_LT(first.AILevelCoef, 1.0f);
  EXPECT_EQ(first.MechPartLvl, 1);
  bool weakened = false;
  for (const QV::FEffect& effect : first.CombatSettingsSO->AIEffects) {
    // The emptiness test must come before the read of FVals[0]. One damage effect with a first
    // value below 1 is enough.
    weakened = weakened || (effect.ImplUID == "DMG_MF" && !effect.FVals.empty() && effect.FVals[0] < 1.0f);
  }
  EXPECT_TRUE(weakened) << "the first opponents hit softer";
}

TEST_F(ConfigsContentTest, ANewPlayerGetsAWorkingMechAndCanAffordTheFirstUpgrade) {
  const Davud::FMech mech = Davud::FMech::New();
  ASSERT_TRUE(mech.Base.has_value());
  // Place 0 of InitialDavud holds the base, so a new mech must carry exactly that part.
  EXPECT_EQ(mech.Base->UID, configs->InitialDavud[0]);
  EXPECT_TRUE(mech.RGun.has_value() || mech.LGun.has_value() || mech.TGun.has_value()) << "a mech that can shoot";
  EXPECT_EQ(mech.ActiveSkin, Configs::GetDefaultSkin());

  // Soft currency is summed because the starting inventory may list it in more than one entry.
  int soft = 0;
  std::set<std::string> tabs;
  for (const HBPlugin::Item& item : *Configs::NewInventoryContent()) {
    if (item.Type == "Resource" && item.UID == "SOFT") soft += item.Amount;
    if (item.Type == "WardrobeTab") tabs.insert(item.UID);
  }
  EXPECT_TRUE(tabs.count("BASE") && tabs.count("COCKPIT")) << "the starting places are unlocked";
  const HBPlugin::Item cost = Configs::GetUpCost(*mech.Base);
  // The amounts below can be compared only if the price is in the currency that was summed. This
  // also catches the fallback price, which is in HARD.
  EXPECT_EQ(cost.UID, "SOFT");
  EXPECT_GE(soft, cost.Amount) << "the first upgrade of the base is within reach";
}

TEST_F(ConfigsContentTest, LeaguesAdjoinAndEveryKindOfSaleIsThere) {
  const QV::LeaguesConfigSO& leagues = *Configs::LeaguesConfig();
  ASSERT_GE(leagues.LeagueTable.size(), 2u);
  EXPECT_EQ(leagues.LeagueTable.front().first.x, 0) << "a new player's rating of 0 has a league";
  // Each league must start at the number where the one before it ends, for example 0 to 100
  // followed by 100 to 200, so no rating falls into a gap.
  for (size_t i = 1; i < leagues.LeagueTable.size(); ++i) {
    EXPECT_EQ(leagues.LeagueTable[i].first.x, leagues.LeagueTable[i - 1].first.y) << "league " << i + 1;
  }
  EXPECT_EQ(leagues.GetLeague(0)->Key, "League_1");

  const std::vector<HBPlugin::FSaleData>& sales = *Configs::GetSales();
  const auto any = [&](auto predicate) { return std::any_of(sales.begin(), sales.end(), predicate); };
  EXPECT_TRUE(any([](const auto& s) { return s.Duration > 0; })) << "a sale with a countdown";
  EXPECT_TRUE(any([](const auto& s) { return s.Duration <= 0; })) << "a sale without one";
  EXPECT_TRUE(any([](const auto& s) { return s.MaxCombats == -1; })) << "a sale without an upper battle bound";
  EXPECT_TRUE(any([](const auto& s) { return s.MaxCombats > 0; })) << "a sale that stops being offered";
  EXPECT_TRUE(any([](const auto& s) { return s.Cost.UID == "SOFT"; }));
  EXPECT_TRUE(any([](const auto& s) { return s.Cost.UID == "HARD"; }));
  for (const char* type : {"Resource", "LootBox", "MechSkin", "PartGun", "WardrobeTab"}) {
    // The outer search walks the sales and the inner one the contents of each, so a single item of
    // the type in any sale is enough.
    EXPECT_TRUE(any([type](const auto& s) {
      return std::any_of(s.SalesContent.begin(), s.SalesContent.end(),
                         [type](const auto& i) { return i.Type == type; });
    })) << "a sale giving "
        << type;
  }
  // The comparison is strict, so sales of equal priority may stand next to each other in any
  // order.
  EXPECT_TRUE(
      std::is_sorted(sales.begin(), sales.end(), [](const auto& a, const auto& b) { return a.Priority < b.Priority; }));

  const std::vector<QV::ShopItemData>& shop = *Configs::GetShopData();
  for (const char* uid : {"HARD", "SOFT", "CommonBox"}) {
    // An entry is either for advertisements or not, so passing both checks below takes at least
    // two shop entries with the same UID.
    const auto offered = [&](bool ads) {
      return std::any_of(shop.begin(), shop.end(),
                         [&](const auto& e) { return e.ItemWithPrice.Data.UID == uid && e.IsForAds() == ads; });
    };
    EXPECT_TRUE(offered(true)) << uid << " for an advertisement";
    EXPECT_TRUE(offered(false)) << uid << " for currency";
  }
}

// ---- texts

std::set<std::string> LocaleKeys(const char* file) {
  // A file that cannot be opened reads as an empty text here, so it shows up in the parse result
  // or as missing keys.
  std::ifstream in(std::string(QV_SOURCE_ASSETS_DIR) + "/locale/" + file, std::ios::binary);
  const engine::ParseResult parsed =
      engine::ParseJson(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  std::set<std::string> keys;
  if (!parsed.ok) {
    // GoogleTest's fatal assertions need a function returning void, so the failure is recorded and
    // the empty set returned.
    ADD_FAILURE() << file << ": " << parsed.error;
    return keys;
  }
  for (const engine::Json& entry : parsed.value["Data"]) {
    // The kind of each value is tested before it is read as a string. An entry whose LString is
    // empty is left out, so an untranslated key counts as missing.
    if (entry.is_object() && entry.contains("SID") && entry["SID"].is_string() && entry.contains("LString") &&
        entry["LString"].is_string() && !entry["LString"].get<std::string>().empty()) {
      keys.insert(entry["SID"].get<std::string>());
    }
  }
  return keys;
}

TEST_F(ConfigsContentTest, EveryTextKeyTheContentNamesHasEnglishAndRussianText) {
  std::set<std::string> keys = {"SID_NEW_CHAPTER", "SID_NEW_DIFF", "SID_ALL_COMPLETE"};
  for (const char* rarity : {"COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY", "O_GO_GO"}) {
    keys.insert(std::string("SID_ITEM_") + rarity);
  }
  // Keys are built from UIDs with a prefix for the kind of content: the box CommonBox needs
  // SID_CommonBox, while a sale, a skin or a task gets SID_SALE_, SID_SKIN_ or SID_TASK_ before
  // its UID. New content therefore needs its texts in both locale files.
  for (const HBPlugin::FLootBox& box : configs->LootBoxes->LootBoxes) keys.insert("SID_" + box.UID);
  for (const HBPlugin::FSaleData& sale : *Configs::GetSales()) keys.insert("SID_SALE_" + sale.UID);
  for (const HBPlugin::ItemWithPrice& tab : configs->WardrobeTabs->WithCost) keys.insert("SID_" + tab.Data.UID);
  for (const HBPlugin::ItemWithPrice& skin : *Configs::GetSkins()) keys.insert("SID_SKIN_" + skin.Data.UID);
  for (const QV::Arcade& difficulty : configs->Arcade->AllDifficulties) {
    keys.insert("SID_" + difficulty.SpriteUID);
    for (const QV::ArcadeChapter& chapter : difficulty.Chapters) keys.insert("SID_" + chapter.SpriteUID);
  }
  const auto tasks = qvtest::LoadAsset<HBPlugin::TaskConfigSO>(tw, QV::QVGameInstance::kTaskConfigAddress);
  ASSERT_NE(tasks, nullptr);
  for (const HBPlugin::FTask& task : tasks->AllTasks) keys.insert("SID_TASK_" + task.UID);

  for (const char* file : {"Locale_en.json", "Locale_ru.json"}) {
    const std::set<std::string> table = LocaleKeys(file);
    // The check runs one way only: keys in the table that no content asks for are not reported.
    for (const std::string& key : keys) EXPECT_TRUE(table.count(key)) << file << " lacks " << key;
  }
}

}  // namespace
