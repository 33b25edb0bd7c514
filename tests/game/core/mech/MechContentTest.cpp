// The shipped part catalogue and part statistics: every kind in every rarity, references that
// resolve, upgrade steps that grow and pay off, and opponents built from prototypes that are
// complete and can fight.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/math/Random.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/mech/FMech.h"
#include "support/TestWorld.h"

namespace {

using Davud::FMech;
using Davud::FMechPart;
using ERarity = Davud::FMechPart::ERarity;
using EType = Davud::FMechPart::EType;

// The kinds that have a part list. OTHER is left out because it has none.
constexpr EType kKinds[] = {EType::BASE, EType::COCKPIT, EType::BACKPACK, EType::GUN};

class MechContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the framework skip the test body, so the tests below may
    // dereference the shipped tables.
    ASSERT_TRUE(shipped.Loaded()) << qvtest::WarningsOf(tw.Log());
    ASSERT_EQ(qvtest::WarningsOf(tw.Log()), "");
  }

  qvtest::TestWorld tw;
  // Initialised from tw, so it has to be declared after it.
  qvtest::ShippedCatalog shipped{tw};
};

TEST_F(MechContentTest, EveryKindComesInEveryRarityAndEveryReferenceResolves) {
  for (EType kind : kKinds) {
    SCOPED_TRACE(Davud::TypeName(kind));
    std::set<ERarity> rarities;
    for (const FMechPart& part : *shipped.Parts->ListOf(kind)) {
      SCOPED_TRACE(part.UID);
      EXPECT_EQ(part.Type, kind);
      EXPECT_EQ(part.Lvl, 1);
      EXPECT_FALSE(part.VisualID.empty());
      // Comparing addresses also proves the UID is unique: of two parts with one UID, the first
      // keeps the key and the second would fail here.
      EXPECT_EQ(shipped.Parts->Find(part.UID), &part);
      rarities.insert(part.Rarity);
      for (const HBPlugin::Item& stat : part.Stats) {
        if (stat.Type == "Effect") {
          EXPECT_NE(shipped.Effects->Get(stat.UID), nullptr) << stat.UID;
        } else if (stat.Type == "Stats") {
          EXPECT_GT(stat.Amount, 0) << "own stats here are health";
        }
      }
      if (kind == EType::GUN) {
        EXPECT_NE(part.GetGunData(), nullptr);
        // Damage is negative by convention, and it must not be 0, because the battle factor
        // divides by it.
        EXPECT_LT(part.GetBaseDamage(), 0.0f);
      }
    }
    // The set counts distinct rarities, so several parts of one rarity cannot hide a missing one.
    EXPECT_EQ(rarities.size(), 6u);
  }
}

TEST_F(MechContentTest, UpgradeStepsGrowWithLevelAndHigherRaritiesPayInHardCurrency) {
  for (int r = 0; r <= 5; ++r) {
    const auto rarity = static_cast<ERarity>(r);
    SCOPED_TRACE(Davud::RarityName(rarity));
    int previousCards = 0, previousPrice = 0;
    for (int level = 1; level <= 30; ++level) {
      const FMechPart part = qvtest::Part("P", EType::BASE, rarity, {}, level);
      const int cards = part.GetUpRequirements();
      const HBPlugin::Item price = part.GetUpCost();
      // Card counts may stay level from one step to the next but never fall, and at least one card
      // is needed. The price, in contrast, must rise at each step.
      EXPECT_GE(cards, std::max(1, previousCards)) << "level " << level;
      EXPECT_GT(price.Amount, previousPrice) << "level " << level;
      // Rarity 3 is EPIC, so COMMON to RARE pay in SOFT and EPIC upwards in HARD.
      EXPECT_EQ(price.UID, r >= 3 ? "HARD" : "SOFT");
      previousCards = cards;
      previousPrice = price.Amount;
    }
  }
  EXPECT_EQ(qvtest::WarningsOf(tw.Log()), "");
}

TEST_F(MechContentTest, EveryLevelMakesAPartStronger) {
  for (EType kind : kKinds) {
    for (const FMechPart& catalogued : *shipped.Parts->ListOf(kind)) {
      SCOPED_TRACE(catalogued.UID);
      // Levels are changed on a copy, so the catalogue entry stays at level 1.
      FMechPart part = catalogued;
      const char* stat = kind == EType::GUN ? "DMG" : "HP";
      float previous = 0.0f;
      for (int level = 1; level <= 10; ++level) {
        part.Lvl = level;
        float value = 0.0f;
        // A part's own stat and its level bonus may be separate items under one UID, so they are
        // added up before comparing.
        for (const HBPlugin::Item& item : part.GetStats()) {
          if (item.Type == "Stats" && item.UID == stat) value += static_cast<float>(item.Amount);
        }
        // Gun damage grows downwards, from -10 to -20 for instance, so sizes are compared and not
        // signed values. Starting from 0, level 1 must already give something.
        EXPECT_GT(std::fabs(value), std::fabs(previous)) << "level " << level;
        previous = value;
      }
    }
  }
}

/// What the battle needs of an opponent: a base, health, and guns whose damage factor is usable.
void ExpectFightingMech(const FMech& mech) {
  // A failed ASSERT leaves just this helper. The calling test carries on with its next mech.
  ASSERT_TRUE(mech.Base.has_value());
  ASSERT_TRUE(mech.Cockpit.has_value());
  const HBPlugin::ItemStore stats = mech.GetStats();
  ASSERT_NE(stats.Get("Stats", "HP"), nullptr);
  EXPECT_GE(stats.Get("Stats", "HP")->Amount, 300);
  for (const FMech::Place* gun : {&mech.LGun, &mech.TGun, &mech.RGun}) {
    if (!*gun) continue;
    const float base = (*gun)->GetBaseDamage();
    // Checked before the division below, so the divisor cannot be 0.
    ASSERT_LT(base, 0.0f) << (*gun)->UID;
    // Both values are negative, which makes the factor positive: -10 over -5 is 2. Below 1 a gun
    // would do less than its bare projectiles.
    const float factor = (*gun)->GetDamage() / base;
    EXPECT_GE(factor, 1.0f) << (*gun)->UID;
    EXPECT_TRUE(std::isfinite(factor));
  }
}

TEST_F(MechContentTest, OpponentsFromPrototypesAreCompleteOverManySeeds) {
  // Prototypes as authored content would hold them: one only a gun, one full of commons, one
  // whose parts sit at the top rarities.
  const FMech lone = [&] {
    FMech m;
    // Get() returns an optional copy. A UID no longer in the catalogue would leave the place empty
    // here without an error.
    m.TGun = shipped.Parts->Get("G_BLASTER");
    return m;
  }();
  const FMech commons = [&] {
    FMech m;
    m.Base = shipped.Parts->Get("B_STOMPER");
    m.Cockpit = shipped.Parts->Get("C_CRATE");
    m.Backpack = shipped.Parts->Get("P_FUEL_TANK");
    m.LGun = shipped.Parts->Get("G_RATTLER");
    m.RGun = shipped.Parts->Get("G_BLASTER");
    return m;
  }();
  const FMech top = [&] {
    FMech m;
    m.Base = shipped.Parts->Get("B_THUNDERHOOF");
    m.Cockpit = shipped.Parts->Get("C_CROWN");
    m.TGun = shipped.Parts->Get("G_SWARM");
    return m;
  }();
  for (uint32_t seed = 0; seed < 300; ++seed) {
    engine::Random::InitState(seed);
    for (const FMech* prototype : {&lone, &commons, &top}) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      // With fill chance 0, only the base and cockpit may be added to what the prototype has,
      // which the two presence checks below confirm.
      const std::optional<FMech> sparse = FMech::RandomFromPrototype(prototype, "", 0, 25.0f);
      ASSERT_TRUE(sparse.has_value());
      ExpectFightingMech(*sparse);
      EXPECT_EQ(sparse->Backpack.has_value(), prototype->Backpack.has_value());
      EXPECT_EQ(sparse->LGun.has_value(), prototype->LGun.has_value());
      const std::optional<FMech> full = FMech::RandomFromPrototype(prototype, "T_Skin", 100, 25.0f);
      ASSERT_TRUE(full.has_value());
      EXPECT_EQ(full->PartsAmount(), 6);
      ExpectFightingMech(*full);
      // A rarity rises by one step at most.
      for (const auto& [proto, made] : {std::pair{&prototype->Base, &full->Base}, {&prototype->TGun, &full->TGun}}) {
        // A place the prototype left empty was filled at random and has no starting rarity to
        // compare with.
        if (!*proto) continue;
        EXPECT_LE(static_cast<int>((*made)->Rarity) - static_cast<int>((*proto)->Rarity), 1);
        // Together with the check above, the step is 0 or 1: a part never drops below its
        // prototype's rarity.
        EXPECT_GE(static_cast<int>((*made)->Rarity), static_cast<int>((*proto)->Rarity));
      }
    }
    // Random mechs built without a prototype must meet the same demands, once per seed.
    ExpectFightingMech(FMech::Random(""));
  }
}

}  // namespace
