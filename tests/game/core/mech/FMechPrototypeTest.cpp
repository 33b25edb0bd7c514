// Opponent mechs built from prototypes: the rarity step, the fallback to the prototype part, the
// fill chances, and completeness over many seeds.
#include <gtest/gtest.h>

#include "engine/math/Random.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/mech/FMech.h"
#include "support/TestWorld.h"

namespace {

using Davud::FMech;
using Davud::FMechPart;
using ERarity = Davud::FMechPart::ERarity;
using EType = Davud::FMechPart::EType;

// The catalogue is deliberately uneven: no kind has a RARE part, and just the bases have EPIC and
// LEGENDARY ones. That decides whether a raised rarity finds a part or falls back to the
// prototype's.
class PrototypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every kind has COMMON and UNCOMMON parts; only bases go up to LEGENDARY.
    for (EType type : {EType::BASE, EType::COCKPIT, EType::BACKPACK, EType::GUN}) {
      // A reference to the list of the current kind, so the pushes below fill the catalogue
      // itself.
      std::vector<FMechPart>& list = type == EType::BASE       ? catalog.Parts.Bases
                                     : type == EType::COCKPIT  ? catalog.Parts.Cockpits
                                     : type == EType::BACKPACK ? catalog.Parts.Backpacks
                                                               : catalog.Parts.Guns;
      const std::string prefix = Davud::TypeName(type);
      list.push_back(qvtest::Part(prefix + "_C", type, ERarity::COMMON));
      list.push_back(qvtest::Part(prefix + "_U", type, ERarity::UNCOMMON));
    }
    catalog.Parts.Bases.push_back(qvtest::Part("BASE_E", EType::BASE, ERarity::EPIC));
    catalog.Parts.Bases.push_back(qvtest::Part("BASE_L", EType::BASE, ERarity::LEGENDARY));
    catalog.Install();
  }

  qvtest::TestWorld tw;
  qvtest::TestCatalog catalog;
};

// Chance 0 and below never raises and chance 100 raises below LEGENDARY. LEGENDARY and O_GO_GO
// stay as they are even at 100, so O_GO_GO cannot be reached by a raise.
TEST_F(PrototypeTest, RarityRisesOnlyBelowLegendaryAndOnlyWhenTheDrawIsBelowTheChance) {
  struct Case {
    ERarity From;
    float Chance;
    ERarity Expected;
  };
  const Case cases[] = {
      {ERarity::COMMON, 0.0f, ERarity::COMMON},     {ERarity::COMMON, 100.0f, ERarity::UNCOMMON},
      {ERarity::EPIC, 100.0f, ERarity::LEGENDARY},  {ERarity::LEGENDARY, 100.0f, ERarity::LEGENDARY},
      {ERarity::O_GO_GO, 100.0f, ERarity::O_GO_GO}, {ERarity::RARE, -5.0f, ERarity::RARE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Davud::RarityName(c.From));
    // Reseeding before each call tries a fresh first draw, so the two extremes must hold for 50
    // different draws and not just a lucky one.
    for (uint32_t seed = 0; seed < 50; ++seed) {
      engine::Random::InitState(seed);
      EXPECT_EQ(FMech::GeneratePartRarityFromChance(static_cast<int>(c.From), c.Chance), static_cast<int>(c.Expected));
    }
  }
}

// At chance 50, about 200 of the 400 seeds should raise COMMON (0) to UNCOMMON (1). The band from
// 150 to 250 would catch a chance read as a fraction, which would raise all of them.
TEST_F(PrototypeTest, BetterRarityChanceIsAPercentage) {
  int raised = 0;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    engine::Random::InitState(seed);
    raised += FMech::GeneratePartRarityFromChance(0, 50.0f) == 1;
  }
  EXPECT_GT(raised, 150);
  EXPECT_LT(raised, 250);
}

TEST_F(PrototypeTest, PartFromPrototypeDrawsTheRaisedRarityOrCopiesThePrototype) {
  // An EPIC prototype base raised to LEGENDARY finds BASE_L.
  const FMech::Place epicBase = qvtest::Part("PROTO_B", EType::BASE, ERarity::EPIC, {}, 4);
  EXPECT_EQ(FMech::SetPartFromPrototype(epicBase, 100.0f)->UID, "BASE_L");
  // Without a raise the part is still drawn from the catalogue at the prototype's own rarity:
  // BASE_E comes back, not PROTO_B.
  EXPECT_EQ(FMech::SetPartFromPrototype(epicBase, 0.0f)->UID, "BASE_E");
  // A RARE cockpit has nothing of RARE or EPIC in the catalogue: the prototype part itself, with
  // its level.
  const FMech::Place rareCockpit = qvtest::Part("PROTO_C", EType::COCKPIT, ERarity::RARE, {}, 4);
  // Chance 0 looks for a RARE cockpit and chance 100 for an EPIC one. Neither exists, so both
  // paths reach the fallback.
  for (float chance : {0.0f, 100.0f}) {
    const FMech::Place part = FMech::SetPartFromPrototype(rareCockpit, chance);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(*part, *rareCockpit);
  }
  // An absent prototype part and a present but empty one both give no part, even at full chance.
  EXPECT_FALSE(FMech::SetPartFromPrototype(std::nullopt, 100.0f).has_value());
  EXPECT_FALSE(FMech::SetPartFromPrototype(FMechPart{}, 100.0f).has_value());
}

TEST_F(PrototypeTest, WithNoFillChanceEmptyPlacesStayEmptyButBaseAndCockpitAreAlwaysFilled) {
  const FMech empty;
  const FMech onlyGun = [] {
    FMech m;
    m.TGun = qvtest::Part("PROTO_G", EType::GUN, ERarity::COMMON);
    return m;
  }();
  for (uint32_t seed = 0; seed < 200; ++seed) {
    engine::Random::InitState(seed);
    for (const FMech* prototype : {&empty, &onlyGun}) {
      // The arguments after the prototype are the skin, the fill chance and the chance of a better
      // rarity. Fill chance 0 must not stop the base and cockpit, without which a mech is
      // incomplete.
      const std::optional<FMech> mech = FMech::RandomFromPrototype(prototype, "", 0, 50.0f);
      ASSERT_TRUE(mech.has_value());
      ASSERT_TRUE(mech->Base.has_value()) << "seed " << seed;
      ASSERT_TRUE(mech->Cockpit.has_value()) << "seed " << seed;
      EXPECT_FALSE(mech->Backpack || mech->LGun || mech->RGun) << "seed " << seed;
      // The top gun comes from the prototype or not at all, since filling is off.
      EXPECT_EQ(mech->TGun.has_value(), prototype == &onlyGun);
      EXPECT_EQ(mech->ActiveSkin, "T_Davud_Honey");
    }
  }
}

TEST_F(PrototypeTest, WithFullFillChanceEveryPlaceIsFilledOverManySeeds) {
  FMech prototype;
  prototype.Base = qvtest::Part("PROTO_B", EType::BASE, ERarity::O_GO_GO);
  prototype.RGun = qvtest::Part("PROTO_G", EType::GUN, ERarity::RARE);
  for (uint32_t seed = 0; seed < 200; ++seed) {
    engine::Random::InitState(seed);
    const std::optional<FMech> mech = FMech::RandomFromPrototype(&prototype, "T_Red", 100, 30.0f);
    ASSERT_TRUE(mech.has_value());
    // Six places: base, cockpit, backpack and three guns. Two come from the prototype and four are
    // filled from the catalogue.
    EXPECT_EQ(mech->PartsAmount(), 6) << "seed " << seed;
    EXPECT_EQ(mech->Base->UID, "PROTO_B");  // no O_GO_GO base in the catalogue
    EXPECT_EQ(mech->ActiveSkin, "T_Red");
    for (const FMech::Place* place :
         {&mech->Base, &mech->Cockpit, &mech->Backpack, &mech->LGun, &mech->TGun, &mech->RGun}) {
      EXPECT_FALSE((*place)->IsEmpty());
    }
  }
  // No prototype gives no mech, even though a fill chance of 100 could build one from the
  // catalogue.
  EXPECT_FALSE(FMech::RandomFromPrototype(nullptr, "", 100, 0.0f).has_value());
}

TEST_F(PrototypeTest, FillingNeverTouchesAFilledPlace) {
  FMech::Place filled = qvtest::Part("MINE", EType::GUN, ERarity::EPIC);
  FMech::FillEmptyPartWithChance(filled, EType::GUN, 100);
  EXPECT_EQ(filled->UID, "MINE");
  FMech::Place empty;
  // OTHER has no part list, so the place stays empty at full chance.
  FMech::FillEmptyPartWithChance(empty, EType::OTHER, 100);
  EXPECT_FALSE(empty.has_value());
}

}  // namespace
