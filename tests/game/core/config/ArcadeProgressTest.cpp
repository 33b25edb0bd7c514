// The arcade position: stage results, the settlement on entering the lobby (codes 0 to 3), the
// saved record, and the stage a position plays.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "framework/persistence/Persistence.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/ArcadeDataBetweenCombats.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/Configs.h"
#include "support/TestWorld.h"

namespace {

using QV::ArcadeProgress;

// Each call makes its own settings object and uses the name as a marker. The tests read that name
// back to tell which stage a lookup returned.
QV::ArcadeCombat Stage(const std::string& settingsName, QV::ECombatSubMode subMode = QV::ECombatSubMode::NONE) {
  QV::ArcadeCombat stage;
  auto settings = std::make_shared<QV::CombatSettingsSO>();
  settings->Name = settingsName;
  stage.CombatSettingsSO = QV::AssetRef<QV::CombatSettingsSO>(settings);
  stage.SubMode = subMode;
  return stage;
}

/// Difficulty 0: a chapter of three stages (the last a boss) and one of two; difficulty 1: one
/// chapter of one stage. Each stage's settings are named "d.c.s".
std::shared_ptr<QV::ArcadeConfigSO> SmallArcade() {
  auto arcade = std::make_shared<QV::ArcadeConfigSO>();
  QV::Arcade first;
  // The chapters must exist before their stages are assigned, since indexing an empty vector is
  // undefined.
  first.Chapters.resize(2);
  first.Chapters[0].Combats = {Stage("0.0.0"), Stage("0.0.1"), Stage("0.0.2", QV::ECombatSubMode::BOSS)};
  first.Chapters[1].Combats = {Stage("0.1.0"), Stage("0.1.1", QV::ECombatSubMode::BOSS)};
  QV::Arcade second;
  second.Chapters.resize(1);
  second.Chapters[0].Combats = {Stage("1.0.0", QV::ECombatSubMode::BOSS)};
  arcade->AllDifficulties = {first, second};
  return arcade;
}

// The indices are stored without any check, because several tests need negative positions or
// positions far past the end.
ArcadeProgress At(int d, int c, int s) {
  ArcadeProgress progress;
  progress.DifficultyIndex = d;
  progress.ChapterIndex = c;
  progress.CombatIndex = s;
  return progress;
}

// Comparing positions as text makes a failed check print all three indices at once.
std::string Text(const ArcadeProgress& p) {
  return "(" + std::to_string(p.DifficultyIndex) + ", " + std::to_string(p.ChapterIndex) + ", " +
         std::to_string(p.CombatIndex) + ")";
}

class ArcadeProgressTest : public testing::Test {
 protected:
  // Runs after the fixture's members are built, so the world already exists when the registry is
  // made. Each test gets its own campaign and cannot disturb another's.
  void SetUp() override { qvtest::MakeEmptyRegistry()->Arcade = SmallArcade(); }
  qvtest::TestWorld tw;
};

TEST_F(ArcadeProgressTest, TheSettlementRestartsOrMovesOnAndSaysWhich) {
  struct Case {
    const char* What;
    ArcadeProgress Start;
    std::vector<bool> Results;
    int Code;
    ArcadeProgress After;
  };
  // Code 0 restarts the chapter, 1 enters the next chapter, 2 the next difficulty, and 3 means the
  // campaign is complete. From (0, 0, 0), three wins bring the stage index to 3, the length of
  // that chapter, so the settlement gives (0, 1, 0) and code 1. Two wins stop at 2, which still
  // names a stage, so the chapter restarts. The complete position is (2, 0, 0), one past the last
  // difficulty index.
  const Case cases[] = {
      {"win, win, lose: the chapter starts again", At(0, 0, 0), {true, true, false}, 0, At(0, 0, 0)},
      {"leaving after two won stages restarts the chapter", At(0, 0, 0), {true, true}, 0, At(0, 0, 0)},
      {"no stage played at all", At(0, 1, 0), {}, 0, At(0, 1, 0)},
      {"the whole chapter won: the next chapter", At(0, 0, 0), {true, true, true}, 1, At(0, 1, 0)},
      {"the last chapter won: the next difficulty", At(0, 1, 0), {true, true}, 2, At(1, 0, 0)},
      {"the last chapter of the last difficulty: all complete", At(1, 0, 0), {true}, 3, At(2, 0, 0)},
      {"a finished campaign stays put instead of counting on", At(2, 0, 0), {}, 3, At(2, 0, 0)},
      {"a position far past the campaign is brought back to its end", At(7, 3, 2), {}, 3, At(2, 0, 0)},
      {"negative indices of a damaged record count as 0", At(-1, -4, -2), {}, 0, At(0, 0, 0)},
      {"a chapter index past its difficulty moves to the next difficulty", At(0, 5, 0), {}, 2, At(1, 0, 0)},
  };
  for (const Case& c : cases) {
    ArcadeProgress progress = c.Start;
    for (const bool win : c.Results) progress.OnCombatResult(win);
    // The call returns the code and rewrites the position in the same step. It is made once per
    // row, and the position is compared afterwards.
    EXPECT_EQ(progress.OnLobbyLoad(), c.Code) << c.What;
    EXPECT_EQ(Text(progress), Text(c.After)) << c.What;
  }
}

TEST_F(ArcadeProgressTest, StageResultsMoveOnlyTheStageIndex) {
  ArcadeProgress progress = At(0, 1, 0);
  progress.OnCombatResult(true);
  EXPECT_EQ(Text(progress), "(0, 1, 1)");
  progress.OnCombatResult(true);
  // This chapter has two stages, so index 2 is one past its end. No stage is left, but chapter 1
  // itself still exists, which is why the next two checks differ. Moving to another chapter is
  // left to the settlement.
  EXPECT_EQ(Text(progress), "(0, 1, 2)");
  EXPECT_FALSE(progress.HasCombats());
  EXPECT_TRUE(progress.HasChapters());
  progress.OnCombatResult(false);
  // A loss goes back to the first stage of the chapter, not one stage back.
  EXPECT_EQ(Text(progress), "(0, 1, 0)");
  // Adding one to INT_MAX would be undefined signed overflow, so the index has to stay where it
  // is.
  progress.CombatIndex = INT_MAX;
  progress.OnCombatResult(true);
  EXPECT_EQ(progress.CombatIndex, INT_MAX) << "no overflow";
}

TEST_F(ArcadeProgressTest, WithoutARegistryNothingIsLeftAndTheSettlementKeepsThePosition) {
  engine::Destroy(&QV::Configs::Get()->Owner());
  // A frame is stepped so that the destroy has taken effect before the registry is asked for.
  tw.StepFrames(1);
  // This position lies outside the small campaign. With a registry it would be corrected to
  // another place; without one just the stage index is reset and the other two survive.
  ArcadeProgress progress = At(1, 2, 3);
  EXPECT_FALSE(progress.HasCombats());
  EXPECT_FALSE(progress.HasChapters());
  EXPECT_FALSE(progress.HasDifficulties());
  EXPECT_EQ(progress.OnLobbyLoad(), ArcadeProgress::RESTART_CHAPTER);
  EXPECT_EQ(Text(progress), "(1, 2, 0)") << "a registry missing for a moment must not lose the campaign";
  // The three queries above and the settlement together leave a single warning.
  EXPECT_EQ(tw.Log().Count("no arcade configuration", engine::LogLevel::Warning), 1);
}

TEST_F(ArcadeProgressTest, TheSavedRecordHoldsExactlyTheThreeIndicesAndReadsBack) {
  // Must come before the first Save, as it checks that an absent record gives an empty optional
  // rather than a position of zeros.
  EXPECT_FALSE(ArcadeProgress::Load().has_value()) << "nothing stored yet";
  At(1, 0, 2).Save();
  // Reads the stored text directly instead of through Load, to pin down the saved format. A
  // renamed key or field would no longer match this text, nor records already saved with it.
  const engine::ParseResult stored =
      engine::ParseJson(HBPlugin::Persistence::LoadEncryptedText("ArcadeProgressSaveKey"));
  ASSERT_TRUE(stored.ok);
  EXPECT_EQ(engine::Dump(stored.value), R"({"DifficultyIndex":1,"ChapterIndex":0,"CombatIndex":2})");
  // The prefs are written out and then restarted, so the next Load has to depend on what was
  // stored and not on values still held in memory.
  engine::Prefs::Save();
  tw.RestartPrefs();
  const std::optional<ArcadeProgress> loaded = ArcadeProgress::Load();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, At(1, 0, 2));
}

TEST_F(ArcadeProgressTest, LookupsOfMissingLevelsLogWhatTheyMissed) {
  const QV::ArcadeConfigSO& arcade = *QV::Configs::GetArcadeConfig();
  EXPECT_EQ(arcade.GetArcade(9), nullptr);
  // This check has to stay ahead of the chapter lookup below, which adds an error to the same log.
  EXPECT_TRUE(tw.Log().Entries().empty()) << "a missing difficulty is quiet";
  EXPECT_EQ(arcade.GetChapter(0, 9), nullptr);
  EXPECT_EQ(tw.Log().Count("Unable to find chapter with index: 9", engine::LogLevel::Error), 1);
  EXPECT_EQ(arcade.GetCombat(0, 1, 5), nullptr);
  EXPECT_EQ(tw.Log().Count("Unable to find Combat with index: 5", engine::LogLevel::Error), 1);
  EXPECT_EQ(arcade.GetCombat(nullptr), nullptr);
  // The lookup takes a pointer, so the position needs a named object. A null pointer, as in the
  // check above, gives no stage.
  const ArcadeProgress boss = At(0, 0, 2);
  EXPECT_EQ(arcade.GetCombat(&boss)->CombatSettingsSO->Name, "0.0.2");
}

TEST_F(ArcadeProgressTest, ThePlayerRecordDecidesTheCurrentStage) {
  const QV::ArcadeConfigSO& arcade = *QV::Configs::GetArcadeConfig();
  // Checked before a player record is installed. Afterwards the record decides.
  EXPECT_EQ(arcade.GetCurrentCombat()->CombatSettingsSO->Name, "0.0.0") << "no application: the very first stage";
  qvtest::MemoryPlayerRecord record;
  // Declared after the record, so it is uninstalled before the record is destroyed. The later
  // changes to Progress take effect without installing again, so the record is consulted at each
  // lookup.
  QV::ScopedPlayerRecord installed(record);
  record.Progress = At(0, 1, 1);
  EXPECT_EQ(arcade.GetCurrentCombat()->CombatSettingsSO->Name, "0.1.1");
  EXPECT_EQ(arcade.GetCurrentChapter(), &arcade.AllDifficulties[0].Chapters[1]);
  EXPECT_EQ(arcade.GetCurrentArcade(), &arcade.AllDifficulties[0]);
  record.Progress.reset();
  EXPECT_EQ(arcade.GetCurrentCombat(), nullptr) << "a profile without a position has no current stage";
}

TEST_F(ArcadeProgressTest, APositionPastTheCampaignPlaysTheNearestStageInsteadOfNothing) {
  const QV::ArcadeConfigSO& arcade = *QV::Configs::GetArcadeConfig();
  struct Case {
    int D, C, S;
    const char* Expected;
  };
  // Going past the end at one level leads to the last stage of what came before: {0, 2, 0} names a
  // third chapter that does not exist and gives 0.1.1, not 0.1.0. A negative index counts as 0 and
  // leaves the others alone, so {INT_MIN, 1, 0} gives 0.1.0.
  const Case cases[] = {
      {0, 0, 1, "0.0.1"},
      {0, 0, 3, "0.0.2"},
      {0, 2, 0, "0.1.1"},
      {2, 0, 0, "1.0.0"},
      {INT_MAX, INT_MAX, INT_MAX, "1.0.0"},
      {-1, -1, -1, "0.0.0"},
      {INT_MIN, 1, 0, "0.1.0"},
  };
  for (const Case& c : cases) {
    const QV::ArcadeCombat* stage = arcade.GetPlayableCombat(c.D, c.C, c.S);
    // Stops the test before the name is read through a null pointer.
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->CombatSettingsSO->Name, c.Expected) << c.D << " " << c.C << " " << c.S;
  }
  EXPECT_EQ(QV::ArcadeConfigSO().GetPlayableCombat(0, 0, 0), nullptr) << "a campaign without stages";

  qvtest::MemoryPlayerRecord record;
  QV::ScopedPlayerRecord installed(record);
  record.Progress = At(2, 0, 0);  // all complete
  // The mode's settings follow the installed record. Position (2, 0, 0) has no stage of its own,
  // so the last one is used and a warning tells of the replacement.
  const QV::CombatSettingsSO* settings = QV::Configs::COMBAT_SETTINGS(QV::ECombatMode::ARCADE);
  ASSERT_NE(settings, nullptr) << "a finished campaign still has settings to play";
  EXPECT_EQ(settings->Name, "1.0.0");
  EXPECT_EQ(tw.Log().Count("nearest stage", engine::LogLevel::Warning), 1);
  record.Progress = At(0, 1, 0);
  EXPECT_EQ(QV::Configs::COMBAT_SETTINGS(QV::ECombatMode::ARCADE)->Name, "0.1.0");
  // The log is not cleared between the two lookups, so an unchanged total of 1 means that the
  // second one added nothing.
  EXPECT_EQ(tw.Log().Count("nearest stage"), 1) << "an ordinary position is quiet";
}

TEST(ArcadeDataBetweenCombatsTest, OnlyACarryOverOfALivingPawnIsValid) {
  struct Case {
    float HP;
    bool Valid;
  };
  // Zero is the boundary: a pawn with no health left has nothing to carry over, while 0.01 is
  // enough. NaN compares false with everything, so a check for "above zero" rejects it, whereas a
  // check that merely rules out "zero or below" would let it through.
  const Case cases[] = {
      {0.0f, false}, {0.01f, true}, {1.0f, true}, {-0.5f, false}, {std::numeric_limits<float>::quiet_NaN(), false}};
  for (const Case& c : cases) {
    QV::ArcadeDataBetweenCombats data;
    data.HPPercent = c.HP;
    EXPECT_EQ(data.IsValid(), c.Valid) << c.HP;
  }
}

}  // namespace
