// Entering the lobby, the play button by mode, and the simulated match search.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UILoaderBetween.h"
#include "game/core/config/ArcadeDataBetweenCombats.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/mechvisual/Mech.h"
#include "game/lobby/LobbyCamera.h"
#include "game/lobby/LobbyTestSupport.h"
#include "game/lobby/MatchSearchController.h"
#include "game/lobby/UIMatchSearch.h"

namespace {

using QV::ECombatMode;

class LobbyGameModeTest : public qvtest::LobbyFixture {
 protected:
  // This can be empty or still "Lobby" before a battle is asked for, so the waits below rule out
  // both.
  const std::string& Requested() { return QV::QVGameInstance::I()->LastRequestedScene(); }
  bool OverlayShown() { return Active("Overlay"); }
};

TEST_F(LobbyGameModeTest, EntryDressesACopyOfTheMechHidesTheOverlayAndSettlesTheArcade) {
  StartGame();
  Usr().ArcadeProgress = QV::ArcadeProgress{};
  Usr().ArcadeProgress->CombatIndex = 2;  // an unfinished chapter
  // Data kept between two combats goes with the unfinished chapter, so entry has to drop it along
  // with the reset of the index from 2 to 0.
  Usr().ArcadeUserData = QV::ArcadeDataBetweenCombats{};
  EnterLobby();
  EXPECT_EQ(Mode().ArcadeResult, QV::ArcadeProgress::RESTART_CHAPTER);
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, 0);
  EXPECT_FALSE(Usr().ArcadeUserData.has_value());
  // Loaded afresh from the store to show that the reset was saved and not just made in memory.
  const std::optional<QV::ArcadeProgress> saved = QV::ArcadeProgress::Load();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->CombatIndex, 0);

  // The preview shows a copy: editing it leaves the profile's mech alone.
  ASSERT_NE(Mode().PreviewMech, nullptr);
  EXPECT_NE(Mode().PreviewMech.get(), &*Usr().Data.MyMech);
  EXPECT_EQ(Mode().ActiveMech->FMECH(), Mode().PreviewMech.get());
  Mode().PreviewMech->ActiveSkin = "SKIN_B";
  EXPECT_NE(Usr().Data.MyMech->ActiveSkin, "SKIN_B");

  ASSERT_TRUE(tw_.StepUntil([&] { return !OverlayShown(); }, 120));
  EXPECT_TRUE(Mode().bLoaderHidden);
  // It is not enough that the overlay is out of sight; it must also let touches through to the
  // button.
  EXPECT_TRUE(ui_.CanPress(P("Hub/Bottom/PlayButton")).Ok()) << ui_.CanPress(P("Hub/Bottom/PlayButton")).Reason;
}

TEST_F(LobbyGameModeTest, AMechRecordWithoutASkinStillHidesTheOverlay) {
  StartGame();
  // Cleared before entry, so the preview has to be given a skin of its own for the overlay to go.
  Usr().Data.MyMech->ActiveSkin.clear();
  EnterLobby();
  EXPECT_FALSE(Mode().PreviewMech->ActiveSkin.empty());
  EXPECT_TRUE(tw_.StepUntil([&] { return !OverlayShown(); }, 120));
}

TEST_F(LobbyGameModeTest, PlayInBossDuelLoadsTheBattleOnceWithoutSearch) {
  StartGame();
  QV::QVGameInstance::I()->SelectedMode = ECombatMode::BOSS_DUEL;
  EnterLobby();
  ASSERT_TRUE(PressWhenReady("Hub/Bottom/PlayButton"));
  EXPECT_FALSE(Mode().bMatchSearching);
  // Loading is flagged at once, but the scene is requested some frames later, behind the overlay.
  // That gap is where a second tap could do damage.
  EXPECT_TRUE(Mode().IsCombatLoading());
  // A second tap while the overlay fades in asks for nothing more.
  Mode().PlayButtonClicked();
  ASSERT_TRUE(tw_.StepUntil([&] { return !Requested().empty() && Requested() != "Lobby"; }, 120));
  EXPECT_EQ(Requested(), "Arena_QM");
  // The requested scene's name would look the same after two requests, so the log lines are
  // counted.
  EXPECT_EQ(tw_.Log().Count("scene 'Arena_QM' requested"), 1);
}

TEST_F(LobbyGameModeTest, PlayInArcadeOnlyOpensTheArcadePanel) {
  StartGame();
  QV::QVGameInstance::I()->SelectedMode = ECombatMode::ARCADE;
  EnterLobby();
  // A bare panel is put in the hub's arcade slot, which is enough to see whether the button shows
  // it.
  engine::GameObject* arcadeObject = engine::GameObject::Create("ArcadePanelProbe");
  auto* arcade = arcadeObject->AddComponent<HBPlugin::Panel>();
  Hub().ArcadePanel = engine::Ref<HBPlugin::Panel>(arcade);
  ASSERT_TRUE(PressWhenReady("Hub/Bottom/PlayButton"));
  EXPECT_TRUE(arcade->IsPanelShown);
  EXPECT_FALSE(Mode().bMatchSearching);
  EXPECT_FALSE(Mode().IsCombatLoading());
}

TEST_F(LobbyGameModeTest, QuickMatchSearchCountsUpThenRequestsTheBattleASecondLater) {
  StartGame();
  QV::QVGameInstance::I()->SelectedMode = ECombatMode::QUICK_MATCH;
  EnterLobby();
  QV::MatchSearchController& search = *Mode().MSearch;
  ASSERT_TRUE(PressWhenReady("Hub/Bottom/PlayButton"));
  ASSERT_TRUE(Mode().bMatchSearching);
  EXPECT_EQ(Hub().LCam->Current(), QV::LobbyCamera::COMBAT_SEARCH);
  EXPECT_EQ(Label("MatchSearch/Window/Max"), "10");
  // The count starts at nobody and takes one random step at once, which for 0 of 10 is between 0
  // and 2, as the table of steps below has it.
  const int first = std::stoi(Label("MatchSearch/Window/Current"));
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 2);

  // Until the time is up the count stays below the wanted number.
  double successAt = -1.0;
  search.EventOnSearchResult.Add(this, "watch", [&](bool ok) {
    if (ok) successAt = engine::Time::TimeSinceLevelLoad();
  });
  // The limit of 60 seconds turns a search that never ends into a failed check instead of an
  // endless loop. A successAt of -1 means no result yet.
  while (successAt < 0.0 && tw_.World().Clock().UnscaledTime < 60.0) {
    tw_.Step();
    // The step that brings the success also sets the count to 10, so the bound of 9 applies only
    // while there is no result.
    if (successAt < 0.0) {
      const int now = std::stoi(Label("MatchSearch/Window/Current"));
      ASSERT_GE(now, 0);
      ASSERT_LE(now, 9);
    }
  }
  ASSERT_GE(successAt, 0.0);
  EXPECT_EQ(Label("MatchSearch/Window/Current"), "10");
  EXPECT_EQ(Label("MatchSearch/Window/Max"), "10");
  EXPECT_FLOAT_EQ(ui_.SliderValueOf(P("MatchSearch/Window/Progress")), 1.0f);

  // A late cancel does not undo the found match.
  ui_.Press(P("MatchSearch/Window/CancelButton"));
  EXPECT_TRUE(Mode().bMatchSearching);
  // Checked from both sides: at 0.9 seconds the battle is not loading yet, and within the next 30
  // steps it is. The tolerance below allows for the change being seen only after a whole step.
  tw_.AdvanceSeconds(0.9);
  EXPECT_FALSE(Mode().IsCombatLoading());
  ASSERT_TRUE(tw_.StepUntil([&] { return Mode().IsCombatLoading(); }, 30));
  EXPECT_NEAR(engine::Time::TimeSinceLevelLoad() - successAt, 1.0, 0.05);
  ASSERT_TRUE(tw_.StepUntil([&] { return !Requested().empty() && Requested() != "Lobby"; }, 120));
  EXPECT_EQ(Requested(), "Arena_QM");
}

TEST_F(LobbyGameModeTest, CancelBringsTheHubBackAndPlayWorksAgain) {
  StartGame();
  QV::QVGameInstance::I()->SelectedMode = ECombatMode::QUICK_MATCH;
  EnterLobby();
  int failures = 0;
  // Only failures are counted, so a cancel has to raise exactly one negative result.
  Mode().MSearch->EventOnSearchResult.Add(this, "watch", [&](bool ok) { failures += ok ? 0 : 1; });
  ASSERT_TRUE(PressWhenReady("Hub/Bottom/PlayButton"));
  EXPECT_FALSE(Active("Hub/CurrencyBar"));
  tw_.AdvanceSeconds(0.5);
  EXPECT_FALSE(ui_.CanPress(P("Hub/Bottom/PlayButton")).Ok());
  ASSERT_TRUE(PressWhenReady("MatchSearch/Window/CancelButton"));
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(Mode().bMatchSearching);
  EXPECT_EQ(Hub().LCam->Current(), QV::LobbyCamera::MENU);
  EXPECT_TRUE(Active("Hub/CurrencyBar"));
  // The window gets a second to close before it is looked at. Pressing play once more then shows
  // that the cancelled search left nothing behind that blocks a new one.
  tw_.AdvanceSeconds(1.0);
  EXPECT_FALSE(Active("MatchSearch/Window"));
  ASSERT_TRUE(PressWhenReady("Hub/Bottom/PlayButton"));
  EXPECT_TRUE(Mode().bMatchSearching);
  EXPECT_TRUE(Active("MatchSearch/Window"));
}

TEST_F(LobbyGameModeTest, WardrobeIsRefusedDuringASearch) {
  StartGame();
  QV::QVGameInstance::I()->SelectedMode = ECombatMode::QUICK_MATCH;
  EnterLobby();
  engine::GameObject* wardrobeObject = engine::GameObject::Create("WardrobeProbe");
  auto* wardrobe = wardrobeObject->AddComponent<HBPlugin::Panel>();
  Hub().WardrobePanel = engine::Ref<HBPlugin::Panel>(wardrobe);
  ASSERT_TRUE(PressWhenReady("Hub/Bottom/PlayButton"));
  // Called directly, without a touch, so the refusal has to come from the mode and not from
  // something covering the preview.
  Mode().OnDavudClick();
  EXPECT_FALSE(wardrobe->IsPanelShown);
  // Ending the search lifts the refusal; the same probe panel then opens through a real tap.
  Mode().MSearch->Cancel();
  // A tap on the preview (no drag) opens it; a second tap while it is open does nothing.
  tw_.AdvanceSeconds(0.5);
  ui_.Click(ui_.CenterOf(P("PreviewTouch")));
  tw_.Step();
  EXPECT_TRUE(wardrobe->IsPanelShown);
  EXPECT_TRUE(Hub().bWardrobeOpen);
  EXPECT_EQ(Hub().LCam->Current(), QV::LobbyCamera::INVENTORY);
}

TEST_F(LobbyGameModeTest, ADragTurnsThePreviewWithoutOpeningTheWardrobe) {
  StartGame();
  EnterLobby();
  engine::GameObject* wardrobeObject = engine::GameObject::Create("WardrobeProbe");
  auto* wardrobe = wardrobeObject->AddComponent<HBPlugin::Panel>();
  Hub().WardrobePanel = engine::Ref<HBPlugin::Panel>(wardrobe);
  engine::Transform& mech = Mode().ActiveMech->Owner().GetTransform();
  // A copy, since the transform itself is turned by the drag.
  const glm::quat before = mech.LocalRotation();
  const glm::vec2 centre = ui_.CenterOf(P("PreviewTouch"));
  ui_.PointerDown(centre);
  // Ten moves of 30 add up to 300, with a step after each so that the game sees a drag spread over
  // frames. The release at 300 is where the last move ended and adds no motion.
  for (int i = 1; i <= 10; ++i) {
    ui_.PointerMove(centre + glm::vec2(30.0f * static_cast<float>(i), 0.0f));
    tw_.Step();
  }
  ui_.PointerUp(centre + glm::vec2(300.0f, 0.0f));
  tw_.Step();
  EXPECT_FALSE(wardrobe->IsPanelShown);
  EXPECT_FALSE(Hub().bWardrobeOpen);
  EXPECT_NE(mech.LocalRotation(), before);
}

// ---- the battler count's random steps ----------------------------------------------------------

struct DeltaCase {
  const char* Label;
  int Found;
  int Wanted;
  int Lo;
  int Hi;
};

// GoogleTest finds this by the argument's type and prints the label for a failing case instead of
// the struct's raw bytes.
void PrintTo(const DeltaCase& c, std::ostream* os) { *os << c.Label; }

class BattlersDeltaTest : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(BattlersDeltaTest, StaysWithinItsBoundsAndNeverReachesTheWantedNumber) {
  qvtest::TestWorld tw;
  const DeltaCase& c = GetParam();
  auto* search = engine::GameObject::Create("Search")->AddComponent<QV::MatchSearchController>();
  search->BattlersCounter = {c.Found, c.Wanted};
  std::map<int, int> seen;
  // 4000 draws are plenty to meet both ends of the widest range here, the ten values from -3 to 6.
  // The map is sorted by step, so its first and last keys are the extremes.
  for (int i = 0; i < 4000; ++i) ++seen[search->GetBattlersDelta()];
  EXPECT_EQ(seen.begin()->first, c.Lo);
  EXPECT_EQ(seen.rbegin()->first, c.Hi);
  // The largest step must still fall short of the goal: 10 + 3 is below 20, and 30 + 6 is below
  // 40. The floor of 1 keeps the comparison possible when nobody is wanted.
  EXPECT_LT(c.Found + seen.rbegin()->first, std::max(c.Wanted, 1));
}

// With nobody found the step cannot be negative, or the count would drop below zero. At nine of
// ten it is always 0, because one more would already reach the goal.
INSTANTIATE_TEST_SUITE_P(
    Cases, BattlersDeltaTest,
    ::testing::Values(DeltaCase{"ten_of_twenty", 10, 20, -1, 3}, DeltaCase{"none_of_ten", 0, 10, 0, 2},
                      DeltaCase{"nine_of_ten", 9, 10, 0, 0}, DeltaCase{"thirty_of_forty", 30, 40, -3, 6}),
    [](const ::testing::TestParamInfo<DeltaCase>& param) { return std::string(param.param.Label); });

// With a goal of 0 there is nothing to count up to, yet the search still has to run out its time
// and report.
TEST(MatchSearchControllerTest, ASearchForNobodySucceedsWithoutALastUpdate) {
  qvtest::TestWorld tw;
  auto* search = engine::GameObject::Create("Search")->AddComponent<QV::MatchSearchController>();
  int results = 0;
  // A failure adds 100, so a total of 1 can only be one success and no failure.
  search->EventOnSearchResult.Add(search, "r", [&](bool ok) { results += ok ? 1 : 100; });
  search->Search(0, 0.1f);
  EXPECT_EQ(search->BattlersCounter.x, 0);
  tw.AdvanceSeconds(2.0);
  EXPECT_EQ(results, 1);
  search->Cancel();  // over: nothing more is raised
  EXPECT_EQ(results, 1);
}

}  // namespace
