// The game-mode panel by taps: a locked card shows the battles fought of those needed and a
// matching fill and only answers with a notice; an unlocked card pays its one-time gift on the
// first tap and chooses the mode on the next; the choice survives a restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/config/Configs.h"
#include "game/lobby/modes/UIGameModePanel.h"

namespace {

using QV::ECombatMode;

// Each test builds a lobby through Start, taps cards by their scene paths, then compares what is
// shown with the selected mode, the stored currency and the prefs. Start has to run first, because
// Panel and GiftShown look into the hub that EnterLobby brings up. The battle count given to Start
// decides which side of the boss card's requirement a test is on. Taps build on each other through
// the game instance and the prefs, so their order within a test matters.
constexpr const char* kBossCard = "Hub/Screens/GameModePanel/Window/Cards/Mode2";
constexpr const char* kQuickCard = "Hub/Screens/GameModePanel/Window/Cards/Mode0";

class GameModePanelTest : public qvtest::LobbyFixture {
 protected:
  /// Quick match open from the start, the boss duel after five battles.
  void Start(int battles) {
    QV::QVGameInstance* instance = StartGame(battles);
    auto* configs = instance->Owner().AddComponent<QV::Configs>();
    // The index is the mode number, as in the card name Mode2, so the last entry locks the boss
    // card: 3 battles leave it locked and 5 are just enough. Set before EnterLobby, so the lobby
    // is built with these numbers.
    configs->GameModesBattlesReq = {0, 0, 5};
    EnterLobby();
    ASSERT_TRUE(PressWhenReady("Hub/Bottom/ModeButton"));
    ASSERT_TRUE(tw_.StepUntil([&] { return Panel().IsPanelShown && !Panel().IsShowingAnim; }, 120));
  }
  QV::UIGameModePanel& Panel() { return static_cast<QV::UIGameModePanel&>(*Hub().GameModePanel); }
  bool GiftShown(const std::string& card) { return Active(card + "/NewGMOpened"); }
};

TEST_F(GameModePanelTest, ALockedCardShowsBattlesOfNeededAndTheFillAndOnlyANotice) {
  Start(3);
  EXPECT_TRUE(Active(std::string(kBossCard) + "/Locked"));
  EXPECT_EQ(Label(std::string(kBossCard) + "/Locked/Req"), "3/5 " + HBPlugin::Locale::GetText("SID_BATTLES_SHORT"));
  engine::GameObject* fill = ui_.Find(P(std::string(kBossCard) + "/Locked/Fill"));
  ASSERT_NE(fill, nullptr);
  // 3 battles of the 5 needed give 3 / 5 = 0.6.
  EXPECT_FLOAT_EQ(fill->GetComponent<engine::Image>()->FillAmount(), 0.6f);
  EXPECT_FALSE(GiftShown(kBossCard));

  // Taken before the tap, so that the check after it can show that a locked card pays no gift.
  const int32_t hard = Stored("HARD");
  ASSERT_TRUE(PressWhenReady(kBossCard));
  tw_.StepFrames(3);
  ASSERT_FALSE(Hub().InfoPanels.empty());
  EXPECT_EQ(Hub().InfoPanels.back()->Description->GetText(), HBPlugin::Locale::GetText("SID_PLAY_MORE"));
  EXPECT_EQ(QV::QVGameInstance::I()->SelectedMode, ECombatMode::ARCADE);
  EXPECT_EQ(Stored("HARD"), hard);
  EXPECT_TRUE(Panel().IsPanelShown);
}

TEST_F(GameModePanelTest, TheFirstTapAfterUnlockingGivesTheGiftOnceTheSecondChoosesAndARestartKeepsIt) {
  Start(5);
  // The bound is inclusive: exactly 5 battles for a requirement of 5 already unlock the card.
  EXPECT_FALSE(Active(std::string(kBossCard) + "/Locked"));
  ASSERT_TRUE(GiftShown(kBossCard));
  const int32_t hard = Stored("HARD");

  ASSERT_TRUE(PressWhenReady(kBossCard));
  EXPECT_EQ(Stored("HARD"), hard + 5);
  // The taken gift is remembered per mode number in this pref, and that is what turns the next tap
  // into a choice.
  EXPECT_EQ(engine::Prefs::GetInt("Mode_2", 0), 1);
  EXPECT_FALSE(GiftShown(kBossCard));
  EXPECT_EQ(QV::QVGameInstance::I()->SelectedMode, ECombatMode::ARCADE) << "the gift tap chooses nothing";
  EXPECT_TRUE(Panel().IsPanelShown);

  ASSERT_TRUE(PressWhenReady(kBossCard));
  EXPECT_EQ(Stored("HARD"), hard + 5) << "the gift is paid once";
  EXPECT_EQ(QV::QVGameInstance::I()->SelectedMode, ECombatMode::BOSS_DUEL);
  ASSERT_TRUE(tw_.StepUntil([&] { return !Panel().IsPanelShown; }, 120));

  // Only what reached the store is left after a restart.
  tw_.RestartPrefs();
  // The mode is stored as its number; the default of -1 would give away a key that never reached
  // the store.
  EXPECT_EQ(engine::Prefs::GetInt(QV::QVGameInstance::kModeChosenPref, -1), 2);
  EXPECT_EQ(QV::QVGameInstance::StoredModeChosen(engine::Prefs::GetInt(QV::QVGameInstance::kModeChosenPref, -1)),
            ECombatMode::BOSS_DUEL);
  EXPECT_EQ(engine::Prefs::GetInt("Mode_2", 0), 1);
  // Read from the stored record, because the inventory in memory would show the gift even if it
  // had not been saved.
  const nlohmann::ordered_json inventory = qvtest::ReadStoredRecord("Inventory");
  ASSERT_TRUE(inventory.contains("Data")) << inventory.dump();
  EXPECT_EQ(inventory["Data"]["Resource"]["HARD"].value("Amount", -1), hard + 5);
}

TEST_F(GameModePanelTest, AModeOpenFromTheStartHasNoGiftAndIsChosenOnTheFirstTap) {
  Start(5);
  EXPECT_FALSE(GiftShown(kQuickCard));
  const int32_t hard = Stored("HARD");
  ASSERT_TRUE(PressWhenReady(kQuickCard));
  EXPECT_EQ(QV::QVGameInstance::I()->SelectedMode, ECombatMode::QUICK_MATCH);
  // Quick match is stored as 0, so the default must differ from 0 to tell it from a missing key.
  EXPECT_EQ(engine::Prefs::GetInt(QV::QVGameInstance::kModeChosenPref, -1), 0);
  EXPECT_EQ(Stored("HARD"), hard);
}

TEST_F(GameModePanelTest, ATakenGiftIsNotOfferedOnTheNextVisit) {
  // Written before Start, so the lobby already finds the gift taken. Six battles unlock the card,
  // which leaves this pref as the reason for the hidden gift.
  engine::Prefs::SetInt("Mode_2", 1);
  Start(6);
  EXPECT_FALSE(GiftShown(kBossCard));
}

}  // namespace
