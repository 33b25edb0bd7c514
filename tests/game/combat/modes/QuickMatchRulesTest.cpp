// The quick match's chances, opponent levels, start data and kill statistic.
#include "game/combat/modes/QuickMatchRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Random.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using Davud::FMech;
using ERarity = Davud::FMechPart::ERarity;
using EType = Davud::FMechPart::EType;
using QV::QuickMatchRules;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(QuickMatchRulesTest, ChancesFollowTheAveragePerfomance) {
  struct Case {
    const char* Label;
    float Perf;
    int FillSetting;
    float RaritySetting;
    int Fill;
    float Rarity;
  };
  // Both chances are the setting times the performance limited to 0..1. Only the fill chance is
  // rounded, with halves going to the even number: 0.5 * 5 = 2.5 gives 2, and 0.7f * 5, which is
  // exactly 3.5 in single precision, gives 4. Infinity gives 0 and not the full setting, so values
  // that are not finite must be sorted out before limiting.
  const Case cases[] = {
      {"half of 5 rounds to even 2", 0.5f, 5, 10.0f, 2, 5.0f},
      {"0.7 of 5 rounds to even 4", 0.7f, 5, 10.0f, 4, 7.0f},
      {"new player", 0.0f, 80, 30.0f, 0, 0.0f},
      {"best player", 1.0f, 80, 30.0f, 80, 30.0f},
      {"above 1 is limited", 3.0f, 80, 30.0f, 80, 30.0f},
      {"below 0 is limited", -0.5f, 80, 30.0f, 0, 0.0f},
      {"not a number counts as 0", kNaN, 80, 30.0f, 0, 0.0f},
      {"infinity counts as 0", kInf, 80, 30.0f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    QV::QuickMatchCombatSettingsSO settings;
    settings.AIFillEmptySlotsChance = c.FillSetting;
    settings.AIBetterRarityPartChance = c.RaritySetting;
    EXPECT_EQ(QuickMatchRules::GetFillEmptySlotChance(settings, c.Perf), c.Fill);
    EXPECT_FLOAT_EQ(QuickMatchRules::GetBetterRarityChance(settings, c.Perf), c.Rarity);
  }
  // Without an application instance there is no average: a new player's strength.
  EXPECT_EQ(QuickMatchRules::CurrentPerfomance(), 0.0f);
}

// One row of the path from performance to raise. Scale holds the factor at performance 0 and at
// performance 1, PlayerLevel is empty when there is no player pawn, and an empty Target or
// NewSkills means that no target or no raise is expected.
struct LevelCase {
  const char* Label;
  QV::Vector2 Scale;
  float Perf;
  std::optional<int> PlayerLevel;
  int OpponentLevel;
  std::optional<int> Target;
  std::optional<int> NewSkills;
};

class QuickMatchLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(QuickMatchLevelTest, OpponentsAreRaisedToTheTargetNeverLowered) {
  const LevelCase& c = GetParam();
  // The target is the player's level times the factor interpolated between the two scales: at
  // performance 0.5, {0.5, 1.5} gives 1.0, so level 7 gives target 7. The result goes straight
  // into AdjustLevelForAI, which has to accept an empty target and then raise nothing.
  const std::optional<int> target = QuickMatchRules::GetTargetLevel(c.Scale, c.Perf, c.PlayerLevel);
  EXPECT_EQ(target, c.Target);
  const std::optional<QuickMatchRules::LevelRaise> raise = QuickMatchRules::AdjustLevelForAI(c.OpponentLevel, target);
  // Must stop the test on a mismatch, because the block below dereferences the expected values. A
  // row with NewSkills therefore needs a Target too.
  ASSERT_EQ(raise.has_value(), c.NewSkills.has_value());
  if (raise) {
    EXPECT_EQ(raise->NewSkills, *c.NewSkills);
    EXPECT_EQ(raise->Level, *c.Target);
  }
}

// NewSkills is the target minus the opponent's level, as in 7 - 4 = 3, and a difference of zero or
// less gives no raise. In the last row the difference would be 4294967295, so it is held at the
// largest int. The labels contain spaces, which GoogleTest does not allow in parameter names, so
// they go through CaseName.
INSTANTIATE_TEST_SUITE_P(
    QuickMatchRulesTest, QuickMatchLevelTest,
    ::testing::Values(
        LevelCase{"target 7 leaves an opponent at 9", {0.5f, 1.5f}, 0.5f, 7, 9, 7, std::nullopt},
        LevelCase{"target 7 raises one at 4 with 3 skills", {0.5f, 1.5f}, 0.5f, 7, 4, 7, 3},
        LevelCase{"opponent already at the target", {0.5f, 1.5f}, 0.5f, 7, 7, 7, std::nullopt},
        LevelCase{"half of 5 rounds to even 2", {0.5f, 0.5f}, 0.0f, 5, 1, 2, 1},
        LevelCase{"best player meets the upper scale", {0.5f, 1.5f}, 1.0f, 6, 1, 9, 8},
        LevelCase{"not a number performance counts as 0", {0.5f, 1.5f}, kNaN, 6, 1, 3, 2},
        LevelCase{"no player pawn changes nothing", {0.5f, 1.5f}, 0.5f, std::nullopt, 1, std::nullopt, std::nullopt},
        LevelCase{"scale not a number changes nothing", {kNaN, 1.5f}, 0.5f, 7, 1, std::nullopt, std::nullopt},
        LevelCase{"far below the target does not overflow",
                  {1.0f, 1.0f},
                  0.0f,
                  2147483647,
                  -2147483647 - 1,
                  2147483647,
                  2147483647}),
    [](const ::testing::TestParamInfo<LevelCase>& param) { return qvtest::CaseName(param.param.Label); });

/// A catalogue with one part of every kind and rarity, so filling and rarity draws have
/// something to pick.
struct QuickMatchStartFixture : ::testing::Test {
  // The player's mech has levels 3, 3, 2 and 4, mean 3, so the coefficients 0.5 and 1.2 give
  // opponents levels 2 to 4. Its backpack and top gun stay empty on purpose, to show whether
  // places get filled, and its parts are all common, to show whether they rise in rarity.
  QuickMatchStartFixture() {
    for (ERarity rarity : {ERarity::COMMON, ERarity::UNCOMMON}) {
      const std::string tag = rarity == ERarity::COMMON ? "C" : "U";
      catalog.Parts.Bases.push_back(qvtest::Part("B_" + tag, EType::BASE, rarity));
      catalog.Parts.Cockpits.push_back(qvtest::Part("K_" + tag, EType::COCKPIT, rarity));
      catalog.Parts.Backpacks.push_back(qvtest::Part("P_" + tag, EType::BACKPACK, rarity));
      catalog.Parts.Guns.push_back(qvtest::Part("G_" + tag, EType::GUN, rarity));
    }
    catalog.Install();
    player.Base = qvtest::Part("B_C", EType::BASE, ERarity::COMMON, {}, 3);
    player.Cockpit = qvtest::Part("K_C", EType::COCKPIT, ERarity::COMMON, {}, 3);
    player.LGun = qvtest::Part("G_C", EType::GUN, ERarity::COMMON, {}, 2);
    player.RGun = qvtest::Part("G_C", EType::GUN, ERarity::COMMON, {}, 4);
    player.ActiveSkin = "S_PLAYER";
    settings.ActiveMaxPlayers = {6, 10};
    settings.AIMechPartLevels = {0.5f, 1.2f};
    settings.AIAvailableSkins = {"S_A", "S_B", "S_C"};
    // With both settings at 100 the performance alone sets the chances: 0 means never and 1 means
    // certain, so tests at either end do not depend on the draws.
    settings.AIFillEmptySlotsChance = 100;
    settings.AIBetterRarityPartChance = 100.0f;
  }

  // Declared first, so it is built before the other members and destroyed after them.
  qvtest::TestWorld tw;
  qvtest::TestCatalog catalog;
  FMech player;
  QV::QuickMatchCombatSettingsSO settings;
};

TEST_F(QuickMatchStartFixture, OpponentsAreBuiltOnThePlayersMech) {
  const QV::CombatStartData data = QuickMatchRules::GenerateStartData(settings, 0.0f, "Ada", &player, "DEFAULT");
  EXPECT_EQ(data.ActiveMaxPlayers, QV::Vector2Int(6, 10));
  // The first number of ActiveMaxPlayers is the count present at the start, the player included: 6
  // gives one player and five opponents.
  ASSERT_EQ(data.Players.size(), 6u);
  EXPECT_EQ(data.Players[0].UID, 0);
  EXPECT_EQ(data.Players[0].HeroName, "Ada");
  EXPECT_EQ(data.Players[0].MechData.get(), &player);
  std::set<std::string> skins;
  for (int uid = 1; uid < 6; ++uid) {
    SCOPED_TRACE(uid);
    const QV::FCombatPlayer& opponent = data.Players[static_cast<std::size_t>(uid)];
    EXPECT_EQ(opponent.UID, uid);
    EXPECT_EQ(opponent.TeamID, uid);
    const FMech& mech = *opponent.MechData;
    // Performance 0: the player's own places and rarities, the backpack and top gun stay empty.
    EXPECT_FALSE(mech.Backpack.has_value());
    EXPECT_FALSE(mech.TGun.has_value());
    // Stops the test before the loop below dereferences an empty place.
    ASSERT_TRUE(mech.Base && mech.Cockpit && mech.LGun && mech.RGun);
    for (const auto* place : {&mech.Base, &mech.Cockpit, &mech.LGun, &mech.RGun}) {
      EXPECT_EQ((*place)->Rarity, ERarity::COMMON);
      EXPECT_GE((*place)->Lvl, 2);
      EXPECT_LE((*place)->Lvl, 4);
    }
    skins.insert(mech.ActiveSkin);
  }
  // Uids 1 to 5 modulo three skins give 1, 2, 0, 1, 2, so all three skins appear whatever order
  // the shuffle made.
  EXPECT_EQ(skins, (std::set<std::string>{"S_A", "S_B", "S_C"}));
}

TEST_F(QuickMatchStartFixture, StrongPlayersMeetFullerAndRarerMechs) {
  // Performance 1 keeps both chances at 100, so the two empty places are certain to be filled and
  // the player's common parts certain to rise.
  const QV::CombatStartData data = QuickMatchRules::GenerateStartData(settings, 1.0f, "Ada", &player, "DEFAULT");
  ASSERT_EQ(data.Players.size(), 6u);
  for (std::size_t i = 1; i < data.Players.size(); ++i) {
    SCOPED_TRACE(i);
    const FMech& mech = *data.Players[i].MechData;
    EXPECT_EQ(mech.PartsAmount(), 6);
    // Parts taken from the player's mech rise a rarity; the filled places are drawn at random.
    EXPECT_EQ(mech.Base->Rarity, ERarity::UNCOMMON);
    EXPECT_EQ(mech.LGun->Rarity, ERarity::UNCOMMON);
  }
}

TEST_F(QuickMatchStartFixture, SameSeedSameOpponents) {
  // Performance 0.6 turns the settings of 100 into chances of 60, so filling and rarity really
  // depend on the draws, and equal results show that the seed governs them.
  auto make = [&](std::uint32_t seed) {
    engine::Random::InitState(seed);
    return QuickMatchRules::GenerateStartData(settings, 0.6f, "Ada", &player, "DEFAULT");
  };
  // Copies names and mechs by value, because the records hold pointers and two equal battles have
  // different mech objects.
  auto summary = [](const QV::CombatStartData& data) {
    std::vector<std::pair<std::string, FMech>> out;
    for (const QV::FCombatPlayer& p : data.Players) out.emplace_back(p.HeroName, *p.MechData);
    return out;
  };
  EXPECT_EQ(summary(make(5)), summary(make(5)));
  // Guards against a generator that ignores its seed, which would pass the check above.
  EXPECT_NE(summary(make(5)), summary(make(6)));
}

TEST_F(QuickMatchStartFixture, EdgeCountsAndMissingData) {
  struct Case {
    const char* Label;
    QV::Vector2Int Players;
    std::vector<std::string> Skins;
    bool WithMech;
    std::size_t Expected;
  };
  // The player's record is made even when the count is 0, so the list is never empty. Without a
  // player mech there is no prototype, and the two opponents asked for by {3, 3} are left out
  // instead of being made without a mech.
  const Case cases[] = {
      {"one present means no opponents", {1, 5}, {"S_A"}, true, 1},
      {"none present", {0, 0}, {"S_A"}, true, 1},
      {"no skins wear the default", {3, 3}, {}, true, 3},
      {"no player mech makes no opponents", {3, 3}, {"S_A"}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    settings.ActiveMaxPlayers = c.Players;
    settings.AIAvailableSkins = c.Skins;
    const QV::CombatStartData data =
        QuickMatchRules::GenerateStartData(settings, 0.5f, "Ada", c.WithMech ? &player : nullptr, "DEFAULT");
    ASSERT_EQ(data.Players.size(), c.Expected);
    for (std::size_t i = 1; i < data.Players.size(); ++i) {
      // Each row has at most one skin, so the expected skin does not depend on the shuffle.
      EXPECT_EQ(data.Players[i].MechData->ActiveSkin, c.Skins.empty() ? "DEFAULT" : c.Skins[0]);
    }
  }
}

TEST_F(QuickMatchStartFixture, WithoutAnApplicationInstanceTheBattleOwnsARandomMech) {
  settings.ActiveMaxPlayers = {3, 3};
  // This overload finds name, mech and performance by itself. With no application instance it
  // falls back to the name YOU and a generated mech, which also serves as the prototype for the
  // two opponents.
  QV::CombatStartData data = QuickMatchRules::GenerateStartData(settings);
  ASSERT_EQ(data.Players.size(), 3u);
  EXPECT_EQ(data.Players[0].HeroName, "YOU");
  ASSERT_NE(data.Players[0].MechData, nullptr);
  // A copy by value taken before the second request. If both requests shared one mech object, the
  // second would overwrite the first battle's mech and the comparison would fail.
  const FMech kept = *data.Players[0].MechData;
  // Another request makes another mech; the battle's copy is its own.
  QuickMatchRules::GenerateStartData(settings);
  EXPECT_EQ(*data.Players[0].MechData, kept);
  // The short overload must agree with the full one at performance 0, which is what
  // CurrentPerfomance gives without an application instance.
  EXPECT_EQ(QuickMatchRules::GetTargetLevel(settings, 7),
            QuickMatchRules::GetTargetLevel(settings.AILevelScaleByPerfomance, 0.0f, 7));
}

TEST(QuickMatchRulesTest, OnlyThePlayersKillsCountTowardsTheTotal) {
  std::vector<std::pair<std::string, int>> stats;
  // The key arrives as a string_view, so it is copied into a string that stays valid after the
  // call.
  auto sink = [&](std::string_view key, int delta) { stats.emplace_back(std::string(key), delta); };
  // The argument is the killer's uid. Uid 3 is an opponent and reports nothing; uid 0 is the
  // player and adds 1, so exactly one entry is expected.
  QuickMatchRules::OnKillCounted(3, sink);
  QuickMatchRules::OnKillCounted(0, sink);
  EXPECT_EQ(stats, (std::vector<std::pair<std::string, int>>{{"QMTotalKills", 1}}));
  // Without an application instance nothing happens.
  QuickMatchRules::OnKillCounted(0);
}

}  // namespace
