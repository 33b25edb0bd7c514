// Opponents made from a prototype: part-level intervals, level draws, skins, records and names.
#include "game/combat/modes/OpponentGeneration.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "game/combat/modes/RandomNames.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "support/TestWorld.h"

namespace {

using Davud::FMech;
using ERarity = Davud::FMechPart::ERarity;
using EType = Davud::FMechPart::EType;
using QV::OpponentGeneration;
using QV::Vector2;
using QV::Vector2Int;

/// A mech whose present parts have these levels, filled in the order base, cockpit, backpack,
/// left, top, right gun.
FMech MechWithLevels(const std::vector<int>& levels) {
  FMech mech;
  FMech::Place* places[] = {&mech.Base, &mech.Cockpit, &mech.Backpack, &mech.LGun, &mech.TGun, &mech.RGun};
  const EType kinds[] = {EType::BASE, EType::COCKPIT, EType::BACKPACK, EType::GUN, EType::GUN, EType::GUN};
  // The levels fill the places as a prefix: {3, 3, 2, 4} gives base 3, cockpit 3, backpack 2 and
  // left gun 4, while the top and right guns stay empty. Levels after the sixth are ignored.
  for (std::size_t i = 0; i < levels.size() && i < 6; ++i) {
    *places[i] = qvtest::Part("P" + std::to_string(i), kinds[i], ERarity::COMMON, {}, levels[i]);
  }
  return mech;
}

// Reads the places in the same order as MechWithLevels and skips empty ones, so a mech built there
// gives back the list it was made from.
std::vector<int> LevelsOf(const FMech& mech) {
  std::vector<int> out;
  for (const FMech::Place* place : {&mech.Base, &mech.Cockpit, &mech.Backpack, &mech.LGun, &mech.TGun, &mech.RGun}) {
    if (*place) out.push_back((*place)->Lvl);
  }
  return out;
}

TEST(OpponentGenerationTest, PartLevelIntervalFromThePlayersMeanLevel) {
  struct Case {
    const char* Label;
    std::vector<int> Levels;
    Vector2 Coefficients;
    Vector2Int Expected;
  };
  // The mean is rounded before it is scaled, and each bound is then rounded up. Levels 3 3 2 4
  // have mean 3, so 0.5 and 1.2 give 1.5 and 3.6, hence 2 and 4; 0.1 and 0.2 give 0.3 and 0.6,
  // hence 1 and 1. Levels 1 2 have mean 1.5, taken as 2, so the upper bound is 2 * 2 = 4 and not
  // 3. The interval itself may be negative.
  const Case cases[] = {
      {"levels 3 3 2 4", {3, 3, 2, 4}, {0.5f, 1.2f}, {2, 4}},
      {"small coefficients", {3, 3, 2, 4}, {0.1f, 0.2f}, {1, 1}},
      {"mean rounds up", {1, 2}, {1.0f, 2.0f}, {2, 4}},
      {"reversed coefficients give ordered bounds", {3, 3, 2, 4}, {1.2f, 0.5f}, {2, 4}},
      {"mech without parts counts as mean 1", {}, {2.0f, 3.0f}, {2, 3}},
      {"negative coefficient", {4, 4}, {-1.0f, 1.0f}, {-4, 4}},
      {"huge coefficient saturates", {5}, {1.0f, 1e30f}, {5, 2147483647}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    const FMech mech = MechWithLevels(c.Levels);
    EXPECT_EQ(OpponentGeneration::GetMechPartLevelInterval(&mech, c.Coefficients), c.Expected);
  }
  // A null mech is treated like one without parts, with mean 1: 0.5 and 1.2 round up to 1 and 2.
  EXPECT_EQ(OpponentGeneration::GetMechPartLevelInterval(nullptr, {0.5f, 1.2f}), Vector2Int(1, 2));
}

TEST(OpponentGenerationTest, PartLevelsAreDrawnFromTheWholeIntervalAndAtLeastOne) {
  qvtest::TestWorld tw;
  struct Case {
    const char* Label;
    Vector2Int Interval;
    std::set<int> Expected;
  };
  // The upper end belongs to the interval, even at the largest int, where an exclusive bound of
  // upper + 1 would overflow. The lift to one happens here and not in GetMechPartLevelInterval,
  // which can return -4.
  const Case cases[] = {
      {"interval 2 to 4", {2, 4}, {2, 3, 4}},
      {"reversed interval", {4, 2}, {2, 3, 4}},
      {"single level", {1, 1}, {1}},
      {"below one is lifted to one", {-1, 2}, {1, 2}},
      {"top of the int range", {2147483646, 2147483647}, {2147483646, 2147483647}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    std::set<int> seen;
    // Sixty mechs make it practically impossible to miss one of at most three levels. Every part
    // starts at 7, which is in none of the expected sets, so a part left unchanged would show up
    // in seen.
    for (int i = 0; i < 60; ++i) {
      FMech mech = MechWithLevels({7, 7, 7, 7, 7, 7});
      OpponentGeneration::SetAIMechLevel(mech, c.Interval);
      for (int level : LevelsOf(mech)) seen.insert(level);
    }
    EXPECT_EQ(seen, c.Expected);
  }
  // Empty places stay empty.
  FMech partial = MechWithLevels({5, 5});
  OpponentGeneration::SetAIMechLevel(partial, {3, 3});
  EXPECT_EQ(LevelsOf(partial), (std::vector<int>{3, 3}));
  EXPECT_FALSE(partial.Backpack.has_value());
}

TEST(OpponentGenerationTest, SkinsAreShuffledOnceAndRepeatByUid) {
  qvtest::TestWorld tw;
  const std::vector<std::string> settings = {"S_A", "S_B", "S_C"};
  const std::vector<std::string> skins = OpponentGeneration::GetAvailableSkins(settings, "DEFAULT");
  // Compared without regard to order, because the order is random; the multiset still notices a
  // lost or repeated skin.
  EXPECT_EQ(std::multiset<std::string>(skins.begin(), skins.end()),
            std::multiset<std::string>(settings.begin(), settings.end()));
  // The index is the uid modulo the number of skins: with three skins, uid 3 gives 0 and uid 4
  // starts again at 1.
  const int expectedIndex[] = {1, 2, 0, 1, 2};
  for (int uid = 1; uid <= 5; ++uid) {
    EXPECT_EQ(OpponentGeneration::SkinForOpponent(skins, uid), skins[expectedIndex[uid - 1]]) << uid;
  }
  EXPECT_EQ(OpponentGeneration::GetAvailableSkins({}, "DEFAULT"), std::vector<std::string>{"DEFAULT"});
  // An empty list has no valid index, so the answer is an empty string.
  EXPECT_EQ(OpponentGeneration::SkinForOpponent({}, 3), "");
  // In C++ -1 % 3 is -1, so a negative uid has to be wrapped up into the range, here to 2.
  EXPECT_EQ(OpponentGeneration::SkinForOpponent(skins, -1), skins[2]);

  // Every order turns up over enough shuffles, so the order really is drawn.
  std::set<std::vector<std::string>> orders;
  // Three skins have 3! = 6 orders, and 200 shuffles miss one of them with a chance of about one
  // in 10^15.
  for (int i = 0; i < 200; ++i) orders.insert(OpponentGeneration::GetAvailableSkins(settings, "DEFAULT"));
  EXPECT_EQ(orders.size(), 6u);
}

TEST(OpponentGenerationTest, RecordsTakeUidTeamNameAndALevelledCopy) {
  qvtest::TestWorld tw;
  FMech player = MechWithLevels({3, 3, 2, 4});
  player.ActiveSkin = "S_PLAYER";
  int team = 0;
  // Takes the current team number and advances the counter passed by reference. The player's mech
  // is a local object here, so the record must point to it without deleting it.
  const QV::FCombatPlayer human = OpponentGeneration::GeneratePlayerData("Ada", &player, team);
  EXPECT_EQ(human.UID, 0);
  EXPECT_EQ(human.TeamID, 0);
  EXPECT_EQ(human.HeroName, "Ada");
  // The profile's own mech, not a copy.
  EXPECT_EQ(human.MechData.get(), &player);

  const std::set<std::string> names(QV::RandomNames::Names.begin(), QV::RandomNames::Names.end());
  // The player's record took team 0, so the counter stands at 1 and team and uid run in step for
  // these three opponents.
  for (int uid = 1; uid <= 3; ++uid) {
    SCOPED_TRACE(uid);
    const std::optional<QV::FCombatPlayer> opponent =
        OpponentGeneration::GenerateAIPlayerData(&player, uid, {2, 4}, "S_B", 0, 0.0f, team);
    ASSERT_TRUE(opponent.has_value());
    EXPECT_EQ(opponent->UID, uid);
    EXPECT_EQ(opponent->TeamID, uid);
    EXPECT_TRUE(names.count(opponent->HeroName)) << opponent->HeroName;
    ASSERT_NE(opponent->MechData, nullptr);
    // A separate object is needed because levels and skin are written into it; sharing the
    // prototype would change the player's mech.
    EXPECT_NE(opponent->MechData.get(), &player);
    EXPECT_EQ(opponent->MechData->ActiveSkin, "S_B");
    EXPECT_EQ(opponent->MechData->PartsAmount(), 4);
    for (int level : LevelsOf(*opponent->MechData)) {
      EXPECT_GE(level, 2);
      EXPECT_LE(level, 4);
    }
  }
  // The player's mech is left as it was.
  EXPECT_EQ(LevelsOf(player), (std::vector<int>{3, 3, 2, 4}));
  // One team for the player and three for the opponents.
  EXPECT_EQ(team, 4);

  // Without a prototype the result is empty and the team counter does not move, so a failed
  // opponent leaves no gap in the team numbers.
  EXPECT_FALSE(OpponentGeneration::GenerateAIPlayerData(nullptr, 9, {1, 1}, "", 0, 0.0f, team).has_value());
  EXPECT_EQ(team, 4);
  EXPECT_TRUE(tw.Log().Contains("Opponent 9 has no prototype mech"));
}

TEST(OpponentGenerationTest, SameSeedSameOpponent) {
  qvtest::TestWorld tw;
  const FMech player = MechWithLevels({3, 3, 2, 4, 5, 6});
  // The seed and the team counter are both set again inside the lambda, so the two runs start from
  // the same state.
  auto make = [&] {
    engine::Random::InitState(77);
    int team = 1;
    return OpponentGeneration::GenerateAIPlayerData(&player, 1, {1, 9}, "S", 0, 0.0f, team);
  };
  const auto first = make();
  const auto second = make();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->HeroName, second->HeroName);
  // Compares the mechs by value, since each opponent owns its own copy and the pointers differ.
  EXPECT_EQ(*first->MechData, *second->MechData);
}

TEST(RandomNamesTest, TableAndDraws) {
  qvtest::TestWorld tw;
  // Stops the test on a wrong size, since the lines below index into the table.
  ASSERT_EQ(QV::RandomNames::Names.size(), 457u);
  EXPECT_STREQ(QV::RandomNames::Names.front(), "jjjjjjjol");
  EXPECT_STREQ(QV::RandomNames::Names[4], "360");
  EXPECT_STREQ(QV::RandomNames::Names.back(), "Zod");
  std::map<std::string, int> drawn;
  for (int i = 0; i < 5000; ++i) ++drawn[QV::RandomNames::GetName()];
  // Uniform over the table: a few thousand draws reach both ends and most of it.
  EXPECT_TRUE(drawn.count("jjjjjjjol"));
  EXPECT_TRUE(drawn.count("Zod"));
  // The map is keyed by text, so equal names count once. With 5000 draws over 457 entries, a given
  // entry is missed with a chance of about 0.002 percent, which leaves the bound plenty of room.
  EXPECT_GT(drawn.size(), 440u);
}

}  // namespace
