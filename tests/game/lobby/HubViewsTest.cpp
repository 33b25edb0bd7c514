// The game-mode button's new-mode badge, the player's record, and the new-reward panel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "framework/locale/Locale.h"
#include "game/lobby/LobbyTestSupport.h"
#include "game/lobby/NewRewardPanel.h"
#include "game/lobby/ResVFX.h"
#include "game/lobby/UIChooseModeButton.h"
#include "game/lobby/UIStats.h"

namespace {

using QV::ECombatMode;

// State that the views read on entry, such as the mode or the statistics, is set between StartGame
// and EnterLobby; later changes go through the hub itself.
class HubViewsTest : public qvtest::LobbyFixture {};

TEST_F(HubViewsTest, TheNewModeBadgeLightsForAnEarnedModeUntilItIsLookedAt) {
  StartGame(7);
  EnterLobby();
  QV::UIChooseModeButton& button = *Hub().ChooseModeButton;
  // With the 7 battles given to StartGame, the arcade's 5 are reached and the boss duel's 10 are
  // not, so the arcade is the one mode that can light the badge.
  button.BattlesReq = [](ECombatMode mode) { return mode == ECombatMode::QUICK_MATCH ? 0 : mode == ECombatMode::ARCADE ? 5 : 10; };
  button.RefreshNewGMIndication(-1);
  EXPECT_TRUE(Active("Hub/Bottom/ModeButton/NewGMOpened"));
  EXPECT_TRUE(button.bAttention);
  // Looked at: mode 1 is left out, and mode 2 needs 10 battles.
  Hub().OnNewGameModeCheckedOut(ECombatMode::ARCADE);
  EXPECT_FALSE(Active("Hub/Bottom/ModeButton/NewGMOpened"));
  EXPECT_FALSE(button.bAttention);
  // A stored look-at keeps it off on the next start too.
  engine::Prefs::SetInt("Mode_1", 1);
  button.RefreshNewGMIndication(-1);
  EXPECT_FALSE(Active("Hub/Bottom/ModeButton/NewGMOpened"));
}

TEST_F(HubViewsTest, TheModeButtonShowsTheSelectedMode) {
  StartGame();
  QV::QVGameInstance::I()->SelectedMode = ECombatMode::BOSS_DUEL;
  EnterLobby();
  EXPECT_EQ(Label("Hub/Bottom/ModeButton/Label"), HBPlugin::Locale::GetText("SID_BOSS_DUEL"));
  // The first label came from the mode selected before entry; this call changes it while the hub
  // is open.
  Hub().SetChooseModeButton(ECombatMode::QUICK_MATCH, QV::UIChooseModeButton::ModeColor(ECombatMode::QUICK_MATCH));
  EXPECT_EQ(Label("Hub/Bottom/ModeButton/Label"), HBPlugin::Locale::GetText("SID_QUICK_MATCH"));
}

TEST_F(HubViewsTest, TheRecordShowsTheProfilesStatistics) {
  StartGame();
  QV::QVGameInstance::UpdateStats(QV::Stats::QMTotalBattles, 12, true);
  QV::QVGameInstance::UpdateStats(QV::Stats::QMTotalWins, 3, true);
  // A fraction keeps its decimals in the label, whole numbers show none, and a statistic that was
  // never set reads as 0.
  Usr().UpdateStat(QV::Stats::DoubleKills, 2.5f, true);
  EnterLobby();
  EXPECT_EQ(Label("Hub/TopBar/Stats/Battles"), "12");
  EXPECT_EQ(Label("Hub/TopBar/Stats/Wins"), "3");
  EXPECT_EQ(Label("Hub/TopBar/Stats/DoubleKills"), "2.5");
  EXPECT_EQ(Label("Hub/TopBar/Stats/TrippleKills"), "0");
}

TEST_F(HubViewsTest, UpgradeCountsShowOnlyWhenPositive) {
  StartGame();
  EnterLobby();
  Hub().SetCanUpgradeAmount(3);
  EXPECT_TRUE(Active("Hub/Bottom/CanUpgrade"));
  EXPECT_EQ(Label("Hub/Bottom/CanUpgrade/Amount"), "3");
  // At zero the whole object is hidden instead of showing a 0.
  Hub().SetCanUpgradeAmount(0);
  EXPECT_FALSE(Active("Hub/Bottom/CanUpgrade"));
  Hub().SetNotification(2);
  EXPECT_TRUE(Active("Hub/TopBar/UserPanel/Notification"));
  Hub().SetNotification(0);
  EXPECT_FALSE(Active("Hub/TopBar/UserPanel/Notification"));
}

TEST_F(HubViewsTest, ANewRewardPanelShowsNoBoxAndSendsTheCurrencyFlying) {
  StartGame();
  EnterLobby();
  // The currency is in the inventory before the panel opens: the panel only presents rewards, it
  // does not grant them.
  Inv().Add(HBPlugin::Item("Resource", "SOFT", 60, 0), false);
  Hub().ShowNewRewardPanel({HBPlugin::Item("Resource", "SOFT", 60, 0), HBPlugin::Item("LootBox", "CommonBox", 1, 0),
                            HBPlugin::Item("PartGun", "G_ONE", 3, 0)});
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P("Hub/Panels/NewRewardPanel")) != nullptr; }, 30));
  auto* panel = ui_.Find(P("Hub/Panels/NewRewardPanel"))->GetComponent<QV::NewRewardPanel>();
  // Of the three rewards the currency makes one entry and the gun one card, which gives two
  // children. The loot box gets neither.
  EXPECT_EQ(panel->Parent->ChildCount(), 2u);
  EXPECT_EQ(panel->ResList.size(), 1u);
  EXPECT_EQ(panel->CardsList.size(), 1u);
  ASSERT_TRUE(PressWhenReady("Hub/Panels/NewRewardPanel/CollectButton"));
  // Collecting again while the panel closes must not send a second flight, hence the single effect
  // below.
  panel->OnCollectClick();
  EXPECT_EQ(tw_.World().FindObjectsOfType<QV::ResVFX>().size(), 1u);
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P("Hub/Panels/NewRewardPanel")) == nullptr; }, 120));
  EXPECT_TRUE(Hub().SpawnedInstances.empty());
  tw_.AdvanceSeconds(3.0);
  // Once the flight has landed, the label has to agree with the stored amount, whatever the player
  // started with.
  EXPECT_EQ(std::stoi(Label("Hub/CurrencyBar/SoftAmount")), Stored("SOFT"));
}

TEST_F(HubViewsTest, TheAdErrorPanelWaitsForAnAdvertisementOrTheCloseButtonOnce) {
  StartGame();
  MakeAds();
  EnterLobby();
  std::vector<bool> answers;
  Hub().ShowAdErrorPanel([&](bool loaded) { answers.push_back(loaded); }, "speed_up");
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P("Hub/Panels/AdErrorPanel")) != nullptr; }, 30));
  // The finished load answers true and closes the panel without a tap.
  ads_->CompleteLoad(engine::AdFormat::Rewarded);
  tw_.StepFrames(2);
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(ui_.Find(P("Hub/Panels/AdErrorPanel")), nullptr);

  Hub().ShowAdErrorPanel([&](bool loaded) { answers.push_back(loaded); }, "speed_up");
  ASSERT_TRUE(PressWhenReady("Hub/Panels/AdErrorPanel/CloseButton"));
  // The close button has already answered false. A load that finishes afterwards must not answer
  // again, which would add a third value.
  ads_->CompleteLoad(engine::AdFormat::Rewarded);
  tw_.StepFrames(2);
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
