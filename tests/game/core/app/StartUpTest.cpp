// The application's start from the loading scene: a fresh data folder, then a second start with
// the same preferences.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/AssetRegistry.h"
#include "engine/ui/UiDriver.h"
#include "game/core/app/LoadingGameMode.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/app/TermsPanel.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/Configs.h"
#include "game/core/config/ContentCheck.h"
#include "game/core/profile/ProfileTestSupport.h"

namespace {

using QV::ECombatMode;

// The two settings objects live in memory and carry one scene name each, so the requested scene
// name tells which mode's settings the start used: "Arena_Arcade_1" for the arcade, "Arena_QM" for
// the rest. No instance is made here. A test gets one either by running the loading scene through
// Launch or by calling MakeInstance itself.
class StartUpTest : public qvtest::GameFixture {
 protected:
  StartUpTest()
      : scenes_([this] {
          QV::ProfileConfig config = MakeConfig();
          // The profile code asks this callback for a mode's settings. Every mode but ARCADE, boss
          // duel included, gets quickMatch_, so the answer is never null. It captures `this` and
          // hands out the addresses of members, so it must not outlive the fixture.
          config.CombatSettings = [this](ECombatMode mode) -> QV::CombatSettingsSO* {
            return mode == ECombatMode::ARCADE ? &arcadeFirstStage_ : &quickMatch_;
          };
          return config;
        }()) {
    // Filling in the names after the profile configuration was built is fine, because the callback
    // returns pointers to these same objects and not copies.
    arcadeFirstStage_.SceneNames = {"Arena_Arcade_1"};
    quickMatch_.SceneNames = {"Arena_QM"};
    // The false starts the application without the registry, so these tests depend on the settings
    // above and not on the shipped ones.
    QV::RegisterLoadingScene(tw_.World(), false);
  }

  /// Starts the application as the executable does and steps until a scene was requested or
  /// the terms panel waits.
  void Launch() {
    // A failed ASSERT returns from Launch only, and the calling test runs on. The checks after
    // each Launch therefore have to fail by themselves when the scene did not load.
    ASSERT_TRUE(tw_.World().LoadScene(QV::kLoadingScene));
    // The result of StepUntil is dropped on purpose: while the terms panel waits no scene is
    // requested, so the whole limit of 600 is used up and that is still a good launch. Exist() is
    // asked first because the instance appears only during the start.
    tw_.StepUntil([] { return QV::QVGameInstance::Exist() && !QV::QVGameInstance::I()->LastRequestedScene().empty(); },
                  600);
  }

  /// The start-up lines in the order they were logged.
  std::vector<std::string> StartUpLines() {
    std::vector<std::string> lines;
    for (const engine::LogEntry& entry : tw_.Log().Entries()) {
      // The prefix is ten characters long, so "Start-up: saved" is kept as "saved". A change of
      // the prefix needs the same change in the number.
      if (entry.Message.starts_with("Start-up: ")) lines.push_back(entry.Message.substr(10));
    }
    return lines;
  }

  // Needs a living instance: call it after Launch or MakeInstance, and not between Quit and the
  // next Launch.
  const std::string& Requested() { return QV::QVGameInstance::I()->LastRequestedScene(); }

  /// As after quitting: the instance's object goes (saving), then only stored values are left.
  void Quit() {
    DestroyInstance();
    tw_.RestartPrefs();
  }

  // Declared before scenes_, so that both settings objects are built before the callback can hand
  // them out and are destroyed after the configuration that refers to them.
  QV::CombatSettingsSO arcadeFirstStage_;
  QV::CombatSettingsSO quickMatch_;
  QV::ScopedProfileConfig scenes_;
  static constexpr const char* kAccept = "LoadingCanvas/TermsPanel/AcceptButton";
};

TEST_F(StartUpTest, FreshStartShowsTermsThenAcceptingRequestsTheArcadesFirstStage) {
  Launch();
  // The whole list is compared, so a missing, additional or moved step fails. The order is part of
  // the rule: the profile is loaded before the mode is read from the settings, and the save
  // follows both.
  EXPECT_EQ(StartUpLines(), (std::vector<std::string>{"cloud load reported", "profile loaded", "loot boxes started",
                                                      "locale initialising", "audio initialised", "tasks started",
                                                      "settings read: mode ARCADE", "saved",
                                                      "locale ready; notifications initialised"}));
  engine::UiDriver ui(tw_.World());
  ASSERT_TRUE(tw_.StepUntil([&] { return ui.CanPress(kAccept).Ok(); }, 600)) << ui.CanPress(kAccept).Reason;
  // The bar is full and the start-up has saved, yet no scene may be requested until the player
  // accepts.
  EXPECT_TRUE(Requested().empty());
  EXPECT_EQ(ui.Label("LoadingCanvas/LoadingSlider/Percent"), "100%");

  ASSERT_TRUE(ui.Press(kAccept).Ok());
  // The default of 0 differs from the expected 1, so only a value that was really stored passes.
  EXPECT_EQ(engine::Prefs::GetInt(QV::TermsPanel::kTermsAcceptedPref, 0), 1);
  EXPECT_FALSE(ui.CanPress(kAccept).Ok());
  // Accepting does not have to request the scene within the press itself; the request may come
  // some steps later.
  ASSERT_TRUE(tw_.StepUntil([&] { return !Requested().empty(); }, 600));
  EXPECT_EQ(Requested(), "Arena_Arcade_1");
  EXPECT_EQ(QV::QVGameInstance::GetSelectedGameMode(), ECombatMode::ARCADE);
}

TEST_F(StartUpTest, SecondStartAfterABattleGoesToTheLobbyWithoutTerms) {
  Launch();
  engine::UiDriver ui(tw_.World());
  ASSERT_TRUE(tw_.StepUntil([&] { return ui.CanPress(kAccept).Ok(); }, 600));
  ASSERT_TRUE(ui.Press(kAccept).Ok());
  ASSERT_TRUE(tw_.StepUntil([&] { return !Requested().empty(); }, 600));
  // One battle is what separates this player from a new one. It goes into the profile here and
  // reaches the stored values through the save in Quit, so it has to come before Quit.
  QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, 1, false);
  Quit();
  // Without clearing, the first start's lines would still be in the log and the check for the
  // terms message below would look at both starts.
  tw_.Log().Clear();

  // The same preferences, with the acceptance cleared: a player with battles is not asked.
  engine::Prefs::DeleteKey(QV::TermsPanel::kTermsAcceptedPref);
  Launch();
  EXPECT_EQ(Requested(), "Lobby");
  EXPECT_FALSE(tw_.Log().Contains("waiting for the terms"));
  // The driver was made for the world and not for one scene, so it also finds the panel of the
  // second start. The panel is there but inactive.
  EXPECT_FALSE(ui.Find("LoadingCanvas/TermsPanel")->ActiveSelf());
}

// The static functions have to answer before any instance exists. The selected mode is then
// QUICK_MATCH, unlike the ARCADE of a fresh start, which is why the current settings are
// quickMatch_. Changing a stat and saving must do nothing, and the save count of 0 shows that no
// preferences were written.
TEST_F(StartUpTest, NeutralAnswersWithoutAnInstance) {
  EXPECT_EQ(QV::QVGameInstance::GetUserName(), "YOU");
  EXPECT_EQ(QV::QVGameInstance::GetSelectedGameMode(), ECombatMode::QUICK_MATCH);
  EXPECT_EQ(QV::QVGameInstance::GetCombatSubMode(), QV::ECombatSubMode::NONE);
  EXPECT_EQ(QV::QVGameInstance::GetStat(QV::Stats::TotalBattles), 0.0f);
  EXPECT_EQ(QV::QVGameInstance::GetCurrentCombatSettings(), &quickMatch_);
  QV::QVGameInstance::UpdateStats("X", 1, false);
  QV::QVGameInstance::Save();
  EXPECT_EQ(tw_.Prefs().SaveCount(), 0);
}

TEST_F(StartUpTest, EveryCallerKeepsTheMechItWasGiven) {
  // Random parts numbered as they are drawn, so two draws never look alike.
  struct DrawingRegistry : qvtest::TestMechRegistry {
    // Mutable because GetRndPart is const. The first part drawn is "DRAWN_1", the next "DRAWN_2",
    // whatever its type.
    mutable int Drawn = 0;
    std::optional<Davud::FMechPart> GetRndPart(Davud::FMechPart::EType Type) const override {
      Davud::FMechPart part;
      part.UID = "DRAWN_" + std::to_string(++Drawn);
      part.Type = Type;
      return part;
    }
  } drawing;
  // Declared after `drawing`, so the scope ends before the registry it points to is destroyed.
  Davud::ScopedMechRegistry scope(drawing);

  const Davud::FMech first = QV::QVGameInstance::GetUserMechData();
  ASSERT_TRUE(first.Base.has_value());
  // The UID is copied before the second call, which gives the comparison below a value that no
  // later draw can touch.
  const std::string firstBase = first.Base->UID;
  const Davud::FMech second = QV::QVGameInstance::GetUserMechData();
  EXPECT_EQ(first.Base->UID, firstBase) << "a later call must not change an earlier caller's mech";
  EXPECT_NE(second.Base->UID, firstBase) << "without an instance each call draws a mech of its own";

  // With a profile: the caller gets the player's mech, and changing its copy leaves the record.
  MakeInstance()->Usr->BeginPlay();
  Davud::FMech mine = QV::QVGameInstance::GetUserMechData();
  ASSERT_TRUE(mine.Base.has_value());
  EXPECT_EQ(mine.Base->UID, Usr().Data.MyMech->Base->UID);
  mine.ActiveSkin = "T_Changed_By_The_Caller";
  EXPECT_NE(Usr().Data.MyMech->ActiveSkin, "T_Changed_By_The_Caller");
}

// Stored values 0, 1 and 2 are kept as they are. The value 3 is a mode without battles, 17 lies
// past the modes and -1 below them; all three become ARCADE with a warning. StartUp is called
// directly, so no scene or terms panel takes part.
TEST_F(StartUpTest, AStoredModeTheGameDoesNotPlayStartsTheArcade) {
  struct Case {
    const char* Name;
    int Stored;
    ECombatMode Selected;
    bool Warned;
  };
  for (const Case& c : {Case{"quick match", 0, ECombatMode::QUICK_MATCH, false},
                        Case{"arcade", 1, ECombatMode::ARCADE, false},
                        Case{"boss duel", 2, ECombatMode::BOSS_DUEL, false},
                        Case{"a mode without battles", 3, ECombatMode::ARCADE, true},
                        Case{"a value past the modes", 17, ECombatMode::ARCADE, true},
                        Case{"a negative value", -1, ECombatMode::ARCADE, true}}) {
    SCOPED_TRACE(c.Name);
    tw_.Log().Clear();
    // Stored before the instance is made, because the start-up reads it, and after the previous
    // round's instance is gone, so nothing that one saved can replace it.
    engine::Prefs::SetInt(QV::QVGameInstance::kModeChosenPref, c.Stored);
    QV::QVGameInstance* instance = MakeInstance();
    instance->StartUp();
    EXPECT_EQ(instance->SelectedMode, c.Selected);
    EXPECT_EQ(tw_.Log().Contains("is not a mode the game plays"), c.Warned);
    // Each case needs an instance that has not started up yet.
    DestroyInstance();
  }
}

// The same fallback through the whole loading scene. The terms count as accepted, so nothing waits
// for a press, and 42 leads to ARCADE and from there to the arcade's only scene name.
TEST_F(StartUpTest, AnUnknownStoredModeStillLeavesTheLoadingScene) {
  engine::Prefs::SetInt(QV::TermsPanel::kTermsAcceptedPref, 1);
  engine::Prefs::SetInt(QV::QVGameInstance::kModeChosenPref, 42);
  Launch();
  EXPECT_EQ(Requested(), "Arena_Arcade_1");
}

TEST_F(StartUpTest, CombatAnalyticsParameters) {
  MakeInstance()->Usr->BeginPlay();
  // The stored counts are 4 battles in all and 3 in quick match. With the first argument false the
  // battle at hand is counted too, giving 5 and 4; with true the counts go out as stored, 4 and 3.
  QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, 4, true);
  QV::QVGameInstance::UpdateStats(QV::Stats::QMTotalBattles, 3, true);
  QV::CombatResult result;
  result.PlayerStats.Place = 2;
  result.PlayerStats.Kills = 5;

  using engine::AnalyticsParams;
  using Text = std::string;
  EXPECT_EQ(QV::QVGameInstance::BuildCombatAnalytics(false, ECombatMode::QUICK_MATCH, &result, 1),
            (AnalyticsParams{{"mode", Text("QUICK_MATCH")},
                             {"total_mode_battles", int64_t{4}},
                             {"total_battles", int64_t{5}},
                             {"av_perfomance", int64_t{1}},
                             {"place", int64_t{2}},
                             {"kills", int64_t{5}}}));
  // A negative last argument leaves the parameter out altogether instead of sending -1.
  EXPECT_FALSE(
      QV::QVGameInstance::BuildCombatAnalytics(false, ECombatMode::QUICK_MATCH, &result, -1).Has("av_perfomance"));
  EXPECT_EQ(QV::QVGameInstance::BuildCombatAnalytics(true, ECombatMode::QUICK_MATCH, nullptr, 0),
            (AnalyticsParams{
                {"mode", Text("QUICK_MATCH")}, {"total_mode_battles", int64_t{3}}, {"total_battles", int64_t{4}}}));
  // No arcade battle was stored, so 0 + 1 gives 1. The arcade sends its position in the campaign
  // and leaves out place and kills, although a result was passed.
  EXPECT_EQ(QV::QVGameInstance::BuildCombatAnalytics(false, ECombatMode::ARCADE, &result, 1),
            (AnalyticsParams{{"mode", Text("ARCADE")},
                             {"total_mode_battles", int64_t{1}},
                             {"total_battles", int64_t{5}},
                             {"difficulty", int64_t{0}},
                             {"chapter", int64_t{0}},
                             {"combat", int64_t{0}}}));
}

// Easing from 0 with 0.1 covers 0.3 of the gap, and a large step stops at the target instead of
// running past it. The text rounds up, so 37.1 percent shows as "38%", and 1.5 is held at "100%".
TEST(LoadingBarTest, EasesTowardsItsTargetAndNeverShowsPast100) {
  EXPECT_FLOAT_EQ(QV::LoadingGameMode::EaseTowards(0.0f, 1.0f, 0.1f), 0.3f);
  EXPECT_FLOAT_EQ(QV::LoadingGameMode::EaseTowards(0.5f, 1.0f, 1.0f), 1.0f);
  EXPECT_EQ(QV::LoadingGameMode::PercentText(0.0f), "0%");
  EXPECT_EQ(QV::LoadingGameMode::PercentText(0.371f), "38%");
  EXPECT_EQ(QV::LoadingGameMode::PercentText(1.0f), "100%");
  EXPECT_EQ(QV::LoadingGameMode::PercentText(1.5f), "100%");
}

}  // namespace

namespace {

// The same start with the shipped registry and content: nothing of the test's own.
class ShippedStartUpTest : public ::testing::Test {
 protected:
  ShippedStartUpTest() {
    engine::AssetRegistry::Of(tw_.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::RegisterLoadingScene(tw_.World());
  }
  // This fixture does not derive from GameFixture, so it removes the global instance itself. The
  // body runs before tw_ is destroyed, so the world still exists then, and the check covers a test
  // that failed before an instance was made.
  ~ShippedStartUpTest() override {
    if (QV::QVGameInstance::Exist()) QV::QVGameInstance::Destroy(true);
  }

  qvtest::TestWorld tw_;
};

TEST_F(ShippedStartUpTest, FreshStartAcceptsTermsAndRequestsTheFirstArcadeStagesScene) {
  ASSERT_TRUE(tw_.World().LoadScene(QV::kLoadingScene));
  engine::UiDriver ui(tw_.World());
  const char* accept = "LoadingCanvas/TermsPanel/AcceptButton";
  ASSERT_TRUE(tw_.StepUntil([&] { return ui.CanPress(accept).Ok(); }, 1200)) << ui.CanPress(accept).Reason;
  ASSERT_TRUE(ui.Press(accept).Ok());
  ASSERT_TRUE(tw_.StepUntil([] { return !QV::QVGameInstance::I()->LastRequestedScene().empty(); }, 600));

  const QV::ArcadeConfigSO* arcade = QV::Configs::GetArcadeConfig();
  ASSERT_NE(arcade, nullptr);
  const QV::ArcadeCombat* first = arcade->GetCombat(0, 0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->CombatSettingsSO.Get(), nullptr);
  const std::vector<std::string>& scenes = first->CombatSettingsSO.Get()->SceneNames;
  // A stage may list several scenes, and any one of them is a correct request.
  EXPECT_NE(std::find(scenes.begin(), scenes.end(), QV::QVGameInstance::I()->LastRequestedScene()), scenes.end())
      << QV::QVGameInstance::I()->LastRequestedScene();
  // The new player's profile came from the registry's content.
  const QV::User& user = *QV::QVGameInstance::I()->Usr;
  EXPECT_TRUE(user.Data.IsValid());
  EXPECT_FALSE(tw_.Log().Contains("profile record was incomplete"));

  // One box catalogue for the whole game: the slots use the registry's own.
  QV::QVGameInstance& instance = *QV::QVGameInstance::I();
  ASSERT_NE(QV::Configs::Get()->LootBoxes, nullptr);
  // Pointers are compared, so a second catalogue with equal content would fail.
  EXPECT_EQ(instance.LBController->Data, QV::Configs::Get()->LootBoxes);
  // The daily tasks are the game's own and hold together with its content.
  ASSERT_NE(instance.TMaster->AllTasks, nullptr);
  EXPECT_TRUE(instance.TMaster->AllTasks->GetPrototype("PLAY_QM") != nullptr);
  for (const std::string& problem : QV::ContentCheck::RunTasks(*QV::Configs::Get(), *instance.TMaster->AllTasks)) {
    ADD_FAILURE() << problem;
  }
  // A fresh load of the file gives the values to compare with. The sizes are asserted first
  // because the loop indexes both lists.
  const auto shippedTasks = qvtest::LoadAsset<HBPlugin::TaskConfigSO>(tw_, QV::QVGameInstance::kTaskConfigAddress);
  ASSERT_NE(shippedTasks, nullptr);
  ASSERT_EQ(instance.TMaster->AllTasks->RewardRoadConfig.Levels.size(), shippedTasks->RewardRoadConfig.Levels.size());
  for (size_t i = 0; i < shippedTasks->RewardRoadConfig.Levels.size(); ++i) {
    EXPECT_EQ(instance.TMaster->AllTasks->RewardRoadConfig.Levels[i].Required,
              shippedTasks->RewardRoadConfig.Levels[i].Required);
  }
  // A box won in battle finds a slot (the fresh profile holds only the supply box).
  HBPlugin::Item won("LootBox", "CommonBox", 1, 0);
  // The outcome is read from the item itself: MaxAmount must not be negative after Add.
  user.Inv->Add(won, false);
  EXPECT_GE(won.MaxAmount, 0);
}

TEST_F(ShippedStartUpTest, WithoutARegistryTheSlotsAndTasksFallBackToTheGamesOwnFiles) {
  // Registers the loading scene again, now without the registry the constructor's call included,
  // before the scene is loaded.
  QV::RegisterLoadingScene(tw_.World(), false);
  ASSERT_TRUE(tw_.World().LoadScene(QV::kLoadingScene));
  // Waits for the end of the start-up and not for a scene, since nobody accepts the terms here and
  // no scene would be requested.
  ASSERT_TRUE(tw_.StepUntil([] { return QV::QVGameInstance::Exist() && QV::QVGameInstance::I()->IsStartedUp(); }, 600));
  const QV::QVGameInstance& instance = *QV::QVGameInstance::I();
  ASSERT_NE(instance.LBController->Data, nullptr);
  EXPECT_NE(instance.LBController->Data->GetBox("CommonBox"), nullptr);
  ASSERT_NE(instance.TMaster->AllTasks, nullptr);
  const auto shipped = qvtest::LoadAsset<HBPlugin::LootBoxConfigSO>(tw_, QV::QVGameInstance::kLootBoxConfigAddress);
  ASSERT_NE(shipped, nullptr);
  ASSERT_EQ(instance.LBController->Data->LootBoxes.size(), shipped->LootBoxes.size());
  for (size_t i = 0; i < shipped->LootBoxes.size(); ++i) {
    EXPECT_EQ(instance.LBController->Data->LootBoxes[i].UID, shipped->LootBoxes[i].UID);
  }
}

}  // namespace
