// Upgrade requirements, upgrade prices and bonus stats: the rounding rules (single precision,
// nearest with ties to even, saturating), the currency by rarity, and the fallbacks.
#include "game/core/mech/MechStatsConfig.h"

#include <gtest/gtest.h>

#include <climits>

#include "game/core/catalog/CatalogTestSupport.h"
#include "support/TestWorld.h"

namespace {

using Davud::FMechPart;
using ERarity = Davud::FMechPart::ERarity;
using EType = Davud::FMechPart::EType;
using HBPlugin::CubicFunction;
using HBPlugin::Item;

// The fixture gives each of six rarities a requirement curve and a price curve, then installs the
// catalogue so that parts can find it on their own. Tests may change catalog.Stats after Install:
// the config is asked directly through catalog.Stats, and the part's own calls are compared with
// it where both routes matter.
class MechStatsConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One curve per rarity: 0.5 * X, so odd levels land exactly on halves.
    for (int r = 0; r < 6; ++r) {
      // The four coefficients run from the cubic term down to the constant, so 0.5 in third place
      // is the linear one. The position in the vector is the rarity's number.
      catalog.Stats.UpRequirements.push_back(CubicFunction{0.0f, 0.0f, 0.5f, 0.0f});
      catalog.Stats.UpCost.push_back(CubicFunction{0.0f, 0.0f, 0.5f, 0.0f});
    }
    catalog.Stats.BaseHealth = 100;
    catalog.Install();
  }

  qvtest::TestWorld tw;
  qvtest::TestCatalog catalog;
};

TEST_F(MechStatsConfigTest, RequirementAndPriceRoundToNearestEvenAndPriceBySoftOrHard) {
  struct Case {
    ERarity Rarity;
    int Lvl;
    int Expected;  // 0.5 * Lvl, rounded half to even
    const char* Currency;
  };
  // The halves tell the rounding modes apart: 0.5, 2.5 and 4.5 must go down to 0, 2 and 4, where
  // rounding half up would give 1, 3 and 5; 1.5, 3.5 and 5.5 must go up to 2, 4 and 6, where
  // truncation would give 1, 3 and 5.
  const Case cases[] = {
      {ERarity::COMMON, 1, 0, "SOFT"},  {ERarity::UNCOMMON, 3, 2, "SOFT"},  {ERarity::RARE, 5, 2, "SOFT"},
      {ERarity::EPIC, 7, 4, "HARD"},    {ERarity::LEGENDARY, 4, 2, "HARD"}, {ERarity::O_GO_GO, 9, 4, "HARD"},
      {ERarity::COMMON, 11, 6, "SOFT"}, {ERarity::RARE, 2, 1, "SOFT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Davud::RarityName(c.Rarity)) + " level " + std::to_string(c.Lvl));
    const FMechPart part = qvtest::Part("P", EType::BASE, c.Rarity, {}, c.Lvl);
    // Both lists hold the same curve, so one expected number serves for the card count and for the
    // price.
    EXPECT_EQ(catalog.Stats.GetUpRequirements(part), c.Expected);
    const Item cost = catalog.Stats.GetUpCost(part);
    EXPECT_EQ(cost, Item("Resource", c.Currency, c.Expected, 0));
    // The part's own operations go through the installed registry to the same answers.
    EXPECT_EQ(part.GetUpRequirements(), c.Expected);
    EXPECT_EQ(part.GetUpCost(), cost);
  }
}

TEST_F(MechStatsConfigTest, CubicCurveIsEvaluatedAtTheCurrentLevel) {
  // Cards to go from n to n + 1 are the curve at n: 2n^3 - n^2 + 3n + 1.
  catalog.Stats.UpRequirements[2] = CubicFunction{2.0f, -1.0f, 3.0f, 1.0f};
  // At n = 2 the sum is 16 - 4 + 6 + 1 = 19. Evaluating at the next level instead would give 55
  // there, so a shift by one level shows at once.
  const int expected[] = {5, 19, 55, 125};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(catalog.Stats.GetUpRequirements(qvtest::Part("P", EType::GUN, ERarity::RARE, {}, n)), expected[n - 1]);
  }
}

TEST_F(MechStatsConfigTest, MissingCurveOrPartGivesTheUnpayableFallbacksWithAnError) {
  // Three curves are left, for indices 0 to 2, which puts EPIC just past the end of both lists.
  catalog.Stats.UpRequirements.resize(3);
  catalog.Stats.UpCost.resize(3);
  const FMechPart epic = qvtest::Part("E1", EType::BASE, ERarity::EPIC);
  FMechPart badRarityPart = epic;
  // A negative rarity must be caught too; a check against the list's size alone could let it
  // through as an index.
  badRarityPart.Rarity = static_cast<ERarity>(-1);
  // The const reference makes &badRarity a pointer to const like &epic. The braced list in the
  // loop needs one common element type, which is also why the null pointer is cast.
  const FMechPart& badRarity = badRarityPart;
  for (const FMechPart* part : {&epic, &badRarity, static_cast<const FMechPart*>(nullptr)}) {
    // Cleared for each part, so that the counts below belong to this part's two calls.
    tw.Log().Clear();
    EXPECT_EQ(catalog.Stats.GetUpRequirements(part), 44);
    EXPECT_EQ(catalog.Stats.GetUpCost(part), Item("Resource", "HARD", 9999999, 0));
    EXPECT_EQ(tw.Log().Count("GetUpRequirements(", engine::LogLevel::Error), 1);
    // Both calls log the same tail, one error each, while the text counted above matches just the
    // requirement's error.
    EXPECT_EQ(tw.Log().Count("->Something went wrong here!", engine::LogLevel::Error), 2);
  }
}

TEST_F(MechStatsConfigTest, HugeLevelsSaturateInsteadOfOverflowing) {
  // INT_MAX becomes 2^31 in single precision and its cube is about 9.9e27. A float holds that but
  // an int does not, and converting such a value without a clamp is undefined behaviour.
  catalog.Stats.UpRequirements[0] = CubicFunction{1.0f, 0.0f, 0.0f, 0.0f};
  // The negative coefficient drives the price past the lower end of the range, so both clamps are
  // exercised.
  catalog.Stats.UpCost[0] = CubicFunction{-1.0f, 0.0f, 0.0f, 0.0f};
  const FMechPart part = qvtest::Part("P", EType::BASE, ERarity::COMMON, {}, INT_MAX);
  EXPECT_EQ(catalog.Stats.GetUpRequirements(part), INT_MAX);
  EXPECT_EQ(catalog.Stats.GetUpCost(part).Amount, INT_MIN);
}

TEST_F(MechStatsConfigTest, WithoutARegistryThePartUsesTheFixedAnswers) {
  // This has to be a named local: an unnamed temporary would be gone before the part is asked
  // anything.
  Davud::ScopedMechRegistry none(Davud::MechRegistry::NoRegistry());
  const FMechPart part = qvtest::Part("P", EType::BASE, ERarity::COMMON, {qvtest::Stat("HP", 5)}, 3);
  EXPECT_EQ(part.GetUpRequirements(), 44);
  EXPECT_EQ(part.GetUpCost(), Item("Resource", "HARD", 9999999, 0));
  // No bonus is an empty optional, not an empty list, and GetStats then returns the part's own
  // items alone.
  EXPECT_FALSE(part.GetBonusStats().has_value());
  EXPECT_EQ(part.GetStats(), std::vector<Item>{qvtest::Stat("HP", 5)});
  EXPECT_FLOAT_EQ(part.GetHealth(), 1.0f);  // 3 / 3
}

class BonusStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // HP starts at 0 because the config computes its amount. The second item has numbers of its
    // own, to show that the scaling leaves other items alone.
    catalog.Stats.BaseBonus = {qvtest::Stat("HP", 0), Item("Effect", "KEEP_ME", 7, 2)};
    catalog.Stats.GunBonus = {qvtest::Stat("DMG", 0)};
    catalog.Projectiles.AllProjectiles = {{"Shell", -10.0f, 10.0f, 10.0f, 0.0f, ""},
                                          {"Tick", -3.0f, 10.0f, 5.0f, 0.0f, ""}};
    QV::FGun triple;
    triple.ID = "Triple";
    // Three shots at -10 each make a base damage of -30.
    triple.Shots = {{"Shell", 0, false, 0}, {"Shell", 0, false, 0}, {"Shell", 0, false, 0}};
    QV::FGun single;
    single.ID = "Single";
    // One shot at -3 is chosen because 1.5 * -3 lands on a negative tie.
    single.Shots = {{"Tick", 0, false, 0}};
    catalog.Guns.Data = {triple, single};
    catalog.Install();
  }

  qvtest::TestWorld tw;
  qvtest::TestCatalog catalog;
};

TEST_F(BonusStatsTest, HealthAndDamageScaleWithRarityFactorAndLevel) {
  struct Case {
    const char* Name;
    std::vector<float> Factors;
    int BaseHealth;
    FMechPart Part;
    // None and 0 are different answers: a rarity without a factor yields no bonus, while an
    // unknown gun still yields a DMG item whose amount is 0.
    std::optional<int> Expected;  // the scaled stat, none when there is no bonus at all
  };
  // With a factor of 0.5 the multiplier is 1.5 at level 1 and 2.5 at level 3. The third of the
  // base health is an integer division: a fractional third of 10 would give round(1.5 * 3.33) = 5
  // instead of 4.
  const Case cases[] = {
      // f = 0.5, level 3, base health 100: h = 33, round(2.5 * 33) = round(82.5) = 82.
      {"worked example", {0.0f, 0.5f}, 100, qvtest::Part("B", EType::BASE, ERarity::UNCOMMON, {}, 3), 82},
      // Base health 10 gives h = 3: round(1.5 * 3) = round(4.5) = 4.
      {"integer third", {0.5f}, 10, qvtest::Part("B", EType::BASE, ERarity::COMMON, {}, 1), 4},
      {"no factor, no bonus", {0.0f, 0.5f}, 100, qvtest::Part("B", EType::BASE, ERarity::COMMON, {}, 3), std::nullopt},
      {"rarity past the list", {0.5f}, 100, qvtest::Part("B", EType::BASE, ERarity::RARE), std::nullopt},
      // Base damage -10 * 3 shots: round(1.5 * -30) = -45; at level 3 round(2.5 * -30) = -75.
      {"gun level 1", {0.5f}, 100, qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Triple")}), -45},
      {"gun level 3", {0.5f}, 100, qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Triple")}, 3), -75},
      // round(1.5 * -3) = round(-4.5) = -4.
      {"gun tie", {0.5f}, 100, qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Single")}), -4},
      {"unknown gun", {0.5f}, 100, qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Nope")}), 0},
      {"kind without templates", {0.5f}, 100, qvtest::Part("C", EType::COCKPIT, ERarity::COMMON), std::nullopt},
      {"kind OTHER", {0.5f}, 100, qvtest::Part("O", EType::OTHER, ERarity::COMMON), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    catalog.Stats.BonusByRarity = c.Factors;
    catalog.Stats.BaseHealth = c.BaseHealth;
    const auto bonus = catalog.Stats.GetBonusStats(c.Part);
    // This must stop the test on a mismatch, since the lines below dereference both optionals.
    ASSERT_EQ(bonus.has_value(), c.Expected.has_value());
    // The part reaches the config through the installed registry, so this also shows that the
    // factors changed in this loop are seen without a new Install.
    EXPECT_EQ(c.Part.GetBonusStats(), bonus);
    if (!bonus) continue;
    ASSERT_FALSE(bonus->empty());
    EXPECT_EQ(bonus->front().Amount, *c.Expected);
    if (c.Part.Type == EType::BASE) {
      // Items that are not HP or DMG keep the template's numbers.
      ASSERT_EQ(bonus->size(), 2u);
      EXPECT_EQ((*bonus)[1], Item("Effect", "KEEP_ME", 7, 2));
    }
  }
}

TEST_F(BonusStatsTest, PartStatsListOwnItemsFirstSoAnOwnDamageWins) {
  catalog.Stats.BonusByRarity = {0.5f};
  FMechPart gun = qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Triple")});
  EXPECT_FLOAT_EQ(gun.GetBaseDamage(), -30.0f);
  EXPECT_FLOAT_EQ(gun.GetDamage(), -45.0f);
  // Added to the part's own list, after the Gun item, so it stands at index 1 and the computed
  // bonus at index 2.
  gun.Stats.push_back(qvtest::Stat("DMG", -12));
  const std::vector<Item> stats = gun.GetStats();
  ASSERT_EQ(stats.size(), 3u);
  EXPECT_EQ(stats[1], qvtest::Stat("DMG", -12));
  EXPECT_EQ(stats[2], qvtest::Stat("DMG", -45));
  // The first DMG in the list is taken; the two are not added up, which would give -57.
  EXPECT_FLOAT_EQ(gun.GetDamage(), -12.0f);
}

}  // namespace
