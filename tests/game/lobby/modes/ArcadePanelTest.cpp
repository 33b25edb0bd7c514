// The arcade panel by taps: difficulty icons (done, current, ahead), chapter cards (completed,
// current with its best stage, locked naming the chapter before), the current card starting the
// stage, and the new-chapter panel for each arcade result.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "framework/locale/Locale.h"
#include "game/core/config/Configs.h"
#include "game/lobby/modes/UIArcadePanel.h"

namespace {

using QV::ECombatMode;

// Plays the arcade screens by taps, over a small set of difficulties and chapters built in code.
// Start() has to write the mode, the configs, the player's progress and the best stage before it
// enters the lobby, and Open() then reaches the panel through the play button. From there the
// tests compare icons and cards with the player's position, start a stage from the current card,
// and run the new-chapter panel through its results. Paths are relative to the lobby; calls made
// directly on ui_ wrap them in P().
constexpr const char* kPanel = "Hub/Screens/ArcadePanel/Window";

// Indices count from zero: Card(2) ends in "/Chapters/Chapter2", the player's current chapter.
std::string Card(int index) { return std::string(kPanel) + "/Chapters/Chapter" + std::to_string(index); }

class ArcadePanelTest : public qvtest::LobbyFixture {
 protected:
  /// Three difficulties of five chapters (three stages each); the player on difficulty 1,
  /// chapter 2, with the best stage 1.
  void Start() {
    QV::QVGameInstance* instance = StartGame(4);
    // The play button acts on the selected mode, so this is what makes it open the arcade panel.
    instance->SelectedMode = ECombatMode::ARCADE;
    auto* configs = instance->Owner().AddComponent<QV::Configs>();
    configs->Arcade = std::make_shared<QV::ArcadeConfigSO>();
    for (int d = 0; d < 3; ++d) {
      QV::Arcade arcade;
      arcade.SpriteUID = "D" + std::to_string(d);
      for (int c = 0; c < 5; ++c) {
        QV::ArcadeChapter chapter;
        chapter.SpriteUID = "CH" + std::to_string(c);
        // Three stages per chapter give the "/3" in the best-stage text.
        chapter.Combats.resize(3);
        arcade.Chapters.push_back(chapter);
      }
      configs->Arcade->AllDifficulties.push_back(arcade);
    }
    QV::ArcadeProgress progress;
    // The indices count from zero, so the player is on the second of three difficulties and the
    // third of five chapters. That leaves two chapters completed and two locked.
    progress.DifficultyIndex = 1;
    progress.ChapterIndex = 2;
    progress.CombatIndex = 1;
    Usr().ArcadeProgress = progress;
    // The best stage is kept in its own pref, apart from the progress object.
    engine::Prefs::SetInt("ArcadeBest", 1);
    EnterLobby();
  }
  void Open() {
    ASSERT_TRUE(PressWhenReady("Hub/Bottom/PlayButton"));
    // The panel counts as shown while its opening animation still runs, so both conditions are
    // awaited before anything on it is checked or tapped.
    ASSERT_TRUE(tw_.StepUntil([&] { return Hub().ArcadePanel->IsPanelShown && !Hub().ArcadePanel->IsShowingAnim; }, 120));
  }
  static std::string T(const std::string& sid) { return HBPlugin::Locale::GetText(sid); }
};

TEST_F(ArcadePanelTest, DifficultiesShowDoneCurrentAndAheadWithSpacersBetween) {
  Start();
  Open();
  const std::string icons = std::string(kPanel) + "/Difficulties/";
  EXPECT_TRUE(Active(icons + "Difficulty0/Done"));
  EXPECT_FALSE(Active(icons + "Difficulty1/Done"));
  EXPECT_FALSE(Active(icons + "Difficulty2/Done"));
  // The current difficulty is told apart by size alone here: 1.5 against 1.0 for a finished one.
  EXPECT_EQ(ui_.Find(P(icons + "Difficulty1"))->GetTransform().LocalScale(), glm::vec3(1.5f));
  EXPECT_EQ(ui_.Find(P(icons + "Difficulty0"))->GetTransform().LocalScale(), glm::vec3(1.0f));
  // A difficulty still ahead is tinted darker, seen as a red channel below full.
  EXPECT_LT(ui_.Find(P(icons + "Difficulty2"))->GetComponent<engine::Image>()->Color().r, 1.0f);
  EXPECT_NE(ui_.Find(P(icons + "Spacer0")), nullptr);
  EXPECT_NE(ui_.Find(P(icons + "Spacer1")), nullptr);
  // Spacers stand only between icons, so three icons have two and none follows the last.
  EXPECT_EQ(ui_.Find(P(icons + "Spacer2")), nullptr);
}

TEST_F(ArcadePanelTest, ChapterCardsAreCompletedCurrentOrLockedNamingTheChapterBefore) {
  Start();
  Open();
  // An empty Best skips the check of that label, while an empty Locked requires the lock text to
  // be hidden.
  struct CardCase {
    const char* Label;
    int Index;
    bool Tappable;
    std::string Best;
    std::string Locked;
  };
  const std::string best = T("SID_BEST") + "1/3";
  // Fills the "{0}" placeholder, three characters long, with the name of the chapter before: the
  // card at index 3 names chapter 2. A text without the placeholder stays as it is.
  auto locked = [](int previous) {
    std::string text = T("SID_COMPLETE_CH");
    const std::string name = T("SID_CH" + std::to_string(previous));
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
    return text;
  };
  const CardCase cases[] = {
      {"first completed", 0, false, T("SID_COMPLETED"), ""},
      {"second completed", 1, false, T("SID_COMPLETED"), ""},
      {"current", 2, true, best, ""},
      {"locked after current", 3, false, "", locked(2)},
      {"last locked", 4, false, "", locked(3)},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.Label);
    const std::string card = Card(c.Index);
    EXPECT_EQ(ui_.CanPress(P(card)).Ok(), c.Tappable);
    EXPECT_EQ(Label(card + "/Name"), T("SID_CH" + std::to_string(c.Index)));
    if (!c.Best.empty()) {
      EXPECT_EQ(Label(card + "/Best"), c.Best);
    }
    EXPECT_EQ(Active(card + "/Checkmark"), c.Index < 2);
    EXPECT_EQ(Active(card + "/Outline"), c.Index == 2);
    EXPECT_EQ(Active(card + "/LockedText"), !c.Locked.empty());
    if (!c.Locked.empty()) {
      EXPECT_EQ(Label(card + "/LockedText"), c.Locked);
    }
  }
}

TEST_F(ArcadePanelTest, TheCurrentChapterCardStartsTheStage) {
  Start();
  Open();
  EXPECT_FALSE(Mode().IsCombatLoading());
  // The press result is ignored on purpose, since this card is not tappable; what matters is that
  // no stage starts loading.
  ui_.Press(P(Card(0)));
  EXPECT_FALSE(Mode().IsCombatLoading()) << "a completed chapter starts nothing";
  ASSERT_TRUE(PressWhenReady(Card(2)));
  EXPECT_TRUE(Mode().IsCombatLoading());
}

TEST_F(ArcadePanelTest, TheNewChapterPanelAnnouncesEachResultAndGoesOnToPlay) {
  Start();
  // Card and Icon say which of the two pictures the panel shows; when everything is complete it
  // shows neither.
  struct ResultCase {
    const char* Label;
    int Result;
    const char* Title;
    bool Card;
    bool Icon;
  };
  const ResultCase cases[] = {
      {"new chapter", 1, "SID_NEW_CHAPTER", true, false},
      {"new difficulty", 2, "SID_NEW_DIFF", false, true},
      {"all complete", 3, "SID_ALL_COMPLETE", false, false},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.Label);
    // The panel takes its content from this result, so it must be set before the panel is asked
    // for.
    Mode().ArcadeResult = c.Result;
    Hub().ShowNewChapterPanel();
    const std::string root = "Hub/Panels/NewChapterPanel/Background/";
    ASSERT_TRUE(tw_.StepUntil([&] { return Active(root + "Title"); }, 120));
    EXPECT_EQ(Label(root + "Title"), T(c.Title));
    EXPECT_EQ(Active(root + "Chapter"), c.Card);
    EXPECT_EQ(Active(root + "DifficultyIcon"), c.Icon);
    if (c.Card) {
      // The panel names the chapter the player's progress points to, index 2 from Start(), in this
      // case.
      EXPECT_EQ(Label(root + "Chapter/Name"), T("SID_CH2"));
    }
    ASSERT_TRUE(PressWhenReady(root + "ContinueButton"));
    // Waits until the panel is gone, so the next case cannot find the old one under the same path.
    ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P("Hub/Panels/NewChapterPanel")) == nullptr; }, 120));
    EXPECT_TRUE(Hub().ArcadePanel->IsPanelShown) << "the play button's action follows: the arcade panel";
    // Closed again before the next case; if it stayed open, the check above would pass there
    // without the continue button doing anything.
    Hub().ArcadePanel->Close();
    ASSERT_TRUE(tw_.StepUntil([&] { return !Hub().ArcadePanel->IsPanelShown; }, 120));
  }
}

}  // namespace
