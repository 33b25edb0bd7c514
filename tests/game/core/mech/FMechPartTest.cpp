// A part's item form, its gun data and range class, its saved form, and the catalogue's tables.
#include "game/core/mech/FMechPart.h"

#include <gtest/gtest.h>

#include "engine/json/JsonRecord.h"
#include "engine/math/Random.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/mech/ExtensionMethods.h"
#include "game/core/mech/MechPartsConfig.h"
#include "support/TestWorld.h"

namespace {

using Davud::FMechPart;
using ERarity = Davud::FMechPart::ERarity;
using EType = Davud::FMechPart::EType;
using HBPlugin::Item;
using QV::FGun;

// A kind outside the four real ones shows where the two names part. ItemType() falls back to
// "PartBase", so an item type is still given, while GetMechPartName() gives an empty string. The
// value 9 lies outside the named kinds and must behave like OTHER.
TEST(FMechPartTest, ItemTypeAndPartNameByKind) {
  struct Case {
    EType Type;
    const char* ItemType;
    const char* PartName;
  };
  const Case cases[] = {{EType::BASE, "PartBase", "PartBase"},
                        {EType::COCKPIT, "PartCockpit", "PartCockpit"},
                        {EType::BACKPACK, "PartBackpack", "PartBackpack"},
                        {EType::GUN, "PartGun", "PartGun"},
                        {EType::OTHER, "PartBase", ""},
                        {static_cast<EType>(9), "PartBase", ""}};
  for (const Case& c : cases) {
    FMechPart part = qvtest::Part("X1", c.Type, ERarity::RARE, {}, 4);
    EXPECT_EQ(part.ItemType(), c.ItemType);
    EXPECT_EQ(Davud::ExtensionMethods::GetMechPartName(c.Type), c.PartName);
    // The item form has amount 1 and carries the part's level in the fourth field, MaxAmount: a
    // level 4 part becomes Item(type, "X1", 1, 4).
    EXPECT_EQ(part.AsItem(), Item(c.ItemType, "X1", 1, 4));
  }
}

// ItemType is written for readers of the saved form, but the kind is restored from Type alone, so
// a contradicting ItemType cannot turn a gun into a base.
TEST(FMechPartTest, SavedFormWritesItemTypeAndIgnoresItWhenRead) {
  const FMechPart part =
      qvtest::Part("G_A", EType::GUN, ERarity::EPIC, {Item("Gun", "Blaster"), qvtest::Stat("HP", 3)}, 7);
  engine::Json json = engine::ToJson(part);
  EXPECT_EQ(json["ItemType"], "PartGun");
  // Enums are saved as numbers: GUN is 3 among the kinds and EPIC is 3 among the rarities.
  // Reordering either enum would change the meaning of existing saves.
  EXPECT_EQ(json["Type"], 3);
  EXPECT_EQ(json["Rarity"], 3);
  json["ItemType"] = "PartBase";
  FMechPart back;
  ASSERT_TRUE(engine::FromJson(json, back));
  EXPECT_EQ(back, part);
  EXPECT_EQ(back.ItemType(), "PartGun");
}

TEST(FMechPartTest, CopiesAreDeep) {
  FMechPart source = qvtest::Part("B", EType::BASE, ERarity::COMMON, {qvtest::Stat("HP", 10)}, 2);
  FMechPart copy = source;
  copy.Stats[0].Amount = 99;
  copy.Lvl = 5;
  EXPECT_EQ(source.Stats[0].Amount, 10);
  EXPECT_EQ(source.Lvl, 2);
  // A default part counts as empty yet already has level 1, so level sums and upgrade steps never
  // start from 0 for it.
  const FMechPart empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Lvl, 1);
  EXPECT_TRUE(empty.Stats.empty());
}

// Guns are named after the range of their projectile, so "GunR10" fires "R10" with range 10. Two
// more guns cover broken data: "Ghost" names a projectile that is not in the catalogue, "Silent"
// has no shots.
class GunPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog.Stats.MaxGunRange = 20.0f;
    for (const auto& [uid, range] : std::vector<std::pair<std::string, float>>{
             {"R5", 5.0f}, {"R6", 6.0f}, {"R10", 10.0f}, {"R11", 11.0f}, {"R15", 15.0f}, {"R16", 16.0f}}) {
      catalog.Projectiles.AllProjectiles.push_back({uid, -2.0f, 10.0f, range, 0.0f, ""});
      FGun gun;
      gun.ID = "Gun" + uid;
      // Two shots of the same projectile let the damage test tell a sum over shots from a lookup
      // of one projectile.
      gun.Shots = {{uid, 0, false, 0}, {uid, 0, false, 0}};
      catalog.Guns.Data.push_back(gun);
    }
    FGun ghost;
    ghost.ID = "Ghost";
    ghost.Shots = {{"Missing", 0, false, 0}};
    catalog.Guns.Data.push_back(ghost);
    FGun silent;
    silent.ID = "Silent";
    catalog.Guns.Data.push_back(silent);
    catalog.Install();
  }

  // The stat's item type is the arbitrary "Any": the gun is found through the stat's UID, whatever
  // the type says.
  static FMechPart GunPart(const char* gunId) {
    return qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Any", gunId)});
  }

  // Members are destroyed in reverse order, so the world outlives the installed catalogue.
  qvtest::TestWorld tw;
  qvtest::TestCatalog catalog;
};

TEST_F(GunPartTest, RangeClassComparesStrictlyAgainstQuartersOfTheLongestRange) {
  struct Case {
    const char* Gun;
    FGun::ERange Expected;
  };
  // Quarters of 20 are 5, 10 and 15: a range exactly on a boundary stays in the lower class.
  const Case cases[] = {
      {"GunR5", FGun::ERange::SHORT}, {"GunR6", FGun::ERange::NORMAL}, {"GunR10", FGun::ERange::NORMAL},
      {"GunR11", FGun::ERange::LONG}, {"GunR15", FGun::ERange::LONG},  {"GunR16", FGun::ERange::VERY_LONG},
      {"Ghost", FGun::ERange::SHORT}, {"Silent", FGun::ERange::SHORT}, {"NoSuchGun", FGun::ERange::SHORT}};
  // Traced with the longest range 20: 5 > 5 fails and gives SHORT, 6 > 5 gives NORMAL, 11 > 10
  // gives LONG, 16 > 15 gives VERY_LONG. Guns without a resolvable projectile, and unknown guns,
  // end in SHORT.
  for (const Case& c : cases) {
    EXPECT_EQ(GunPart(c.Gun).GetRangeEnum(), c.Expected) << c.Gun;
  }
  EXPECT_STREQ(FGun::RangeName(FGun::ERange::VERY_LONG), "VERY_LONG");
  // A value outside the enum is named "SHORT", the same class that a gun without range data gets.
  EXPECT_STREQ(FGun::RangeName(static_cast<FGun::ERange>(42)), "SHORT");
}

TEST_F(GunPartTest, GunDataOnlyForGunsWithStatsAndBaseDamageCountsShots) {
  // This compares pointers: GetGunData() hands out the catalogue's own entry, not a copy.
  EXPECT_EQ(GunPart("GunR10").GetGunData(), catalog.Guns.Get("GunR10"));
  // Damage is negative. Two shots of -2 give -4.
  EXPECT_FLOAT_EQ(GunPart("GunR10").GetBaseDamage(), -4.0f);
  // A shot whose projectile is missing adds nothing, so damage is 0 here just as for a gun without
  // shots.
  EXPECT_FLOAT_EQ(GunPart("Ghost").GetBaseDamage(), 0.0f);
  EXPECT_FLOAT_EQ(GunPart("Silent").GetBaseDamage(), 0.0f);
  EXPECT_EQ(GunPart("NoSuchGun").GetGunData(), nullptr);
  // The stat still names a known gun, so the null result comes from the kind alone.
  FMechPart notAGun = GunPart("GunR10");
  notAGun.Type = EType::BACKPACK;
  EXPECT_EQ(notAGun.GetGunData(), nullptr);
  FMechPart noStats = qvtest::Part("G", EType::GUN, ERarity::COMMON);
  EXPECT_EQ(noStats.GetGunData(), nullptr);
}

TEST_F(GunPartTest, RangeClassWithoutAPositiveLongestRange) {
  // Changed after Install(), and still seen by GetRangeEnum(), so the registry reads this object
  // live. With a longest range of 0 the three quarters are 0 as well, and 5 > 0 passes each of
  // them.
  catalog.Stats.MaxGunRange = 0.0f;
  EXPECT_EQ(GunPart("GunR5").GetRangeEnum(), FGun::ERange::VERY_LONG);
}

TEST(GunPartNoRegistryTest, PlaceholderGunAndDefaultRange) {
  // The placeholder applies only while no registry is installed, so a fixture run earlier in the
  // same process must have taken its catalogue down again.
  ASSERT_FALSE(Davud::MechRegistry::IsInstalled());
  const FMechPart gun = qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Anything")});
  const FGun* data = gun.GetGunData();
  // Unlike an unknown gun with a catalogue present, which gives null, any gun UID gives the
  // placeholder here.
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ID, "NONE");
  EXPECT_EQ(data->Type, FGun::EType::MELEE);
  EXPECT_FLOAT_EQ(data->FireCooldown, 5.0f);
  EXPECT_FLOAT_EQ(data->DamageMF, 0.0f);
  ASSERT_EQ(data->Shots.size(), 1u);
  EXPECT_EQ(data->Shots[0].BulletUID, "NoWeapon");
  EXPECT_FLOAT_EQ(gun.GetBaseDamage(), 0.0f);
  EXPECT_EQ(gun.GetRangeEnum(), FGun::ERange::SHORT);
  EXPECT_FLOAT_EQ(Davud::MechRegistry::Current().MaxGunRange(), 25.0f);
}

class MechPartsConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config.Bases = {qvtest::Part("B1", EType::BASE, ERarity::COMMON), qvtest::Part("B2", EType::BASE, ERarity::RARE),
                    FMechPart{}};
    config.Cockpits = {qvtest::Part("C1", EType::COCKPIT, ERarity::COMMON)};
    config.Guns = {qvtest::Part("G1", EType::GUN, ERarity::RARE, {Item("Gun", "X")}),
                   // Same UID as a base, with another kind and rarity: the base keeps the key.
                   qvtest::Part("B1", EType::GUN, ERarity::EPIC, {Item("Gun", "Y")})};
    // OnEnable() builds the UID, kind and rarity tables from the lists, so the lists must be
    // filled first. It also logs duplicates, which is why the world with its log is declared
    // before the config.
    config.OnEnable();
  }

  qvtest::TestWorld tw;
  Davud::MechPartsConfig config;
};

TEST_F(MechPartsConfigTest, DuplicateUidIsReportedFirstKeepsTheKeyLaterOneStaysListed) {
  EXPECT_EQ(tw.Log().Count("Duplicaates Mech Part UID! B1", engine::LogLevel::Error), 1);
  ASSERT_NE(config.Find("B1"), nullptr);
  // Find() points into the list itself, so the pointer lives only as long as that list is neither
  // resized nor destroyed.
  EXPECT_EQ(config.Find("B1"), &config.Bases[0]);
  ASSERT_NE(config.Get(EType::GUN), nullptr);
  EXPECT_EQ(*config.Get(EType::GUN), (Davud::MechPartsConfig::PartList{&config.Guns[0], &config.Guns[1]}));
  ASSERT_NE(config.Get(ERarity::EPIC), nullptr);
  EXPECT_EQ(config.Get(ERarity::EPIC)->front(), &config.Guns[1]);
  // A rarity table follows the order of the lists: bases come before guns, so B2 precedes G1.
  EXPECT_EQ(*config.Get(ERarity::RARE), (Davud::MechPartsConfig::PartList{&config.Bases[1], &config.Guns[0]}));
  // A kind or rarity without parts has no table entry at all. Callers get null, not an empty list.
  EXPECT_EQ(config.Get(EType::BACKPACK), nullptr);
  EXPECT_EQ(config.Get(ERarity::O_GO_GO), nullptr);
}

TEST_F(MechPartsConfigTest, LookupsHandOutCopiesAndNothingForEmptyOrUnknown) {
  std::optional<FMechPart> copy = config.Get("C1");
  ASSERT_TRUE(copy.has_value());
  copy->Lvl = 9;
  EXPECT_EQ(config.Cockpits[0].Lvl, 1);
  EXPECT_FALSE(config.Get("").has_value());
  EXPECT_FALSE(config.Get("nope").has_value());
  EXPECT_EQ(config.Find(""), nullptr);
}

TEST_F(MechPartsConfigTest, RandomPartsComeFromTheKindsOwnListAndSkipEmptyEntries) {
  // A fixed seed makes the counts repeatable. Two usable bases over 200 draws should give B2 about
  // 100 times, and the bounds 60 and 140 leave room for chance.
  engine::Random::InitState(7);
  int seenB2 = 0;
  for (int i = 0; i < 200; ++i) {
    const std::optional<FMechPart> base = config.RandomPart(EType::BASE);
    ASSERT_TRUE(base.has_value());
    ASSERT_FALSE(base->IsEmpty());
    seenB2 += base->UID == "B2";
  }
  EXPECT_GT(seenB2, 60);
  EXPECT_LT(seenB2, 140);
  EXPECT_EQ(config.RandomPart(EType::BASE, ERarity::RARE)->UID, "B2");
  // The duplicate "B1" gun is the one EPIC gun. Drawing it through its UID would return the base,
  // so the stat "Y" proves the draw uses the list entry.
  EXPECT_EQ(config.RandomPart(EType::GUN, ERarity::EPIC)->Stats[0].UID, "Y");
  EXPECT_FALSE(config.RandomPart(EType::BASE, ERarity::EPIC).has_value());
  EXPECT_FALSE(config.RandomPart(EType::BACKPACK).has_value());
  EXPECT_FALSE(config.RandomPart(EType::OTHER).has_value());
  EXPECT_FALSE(config.RandomPart(EType::OTHER, ERarity::COMMON).has_value());
}

TEST_F(MechPartsConfigTest, ACopiedCatalogueHasItsOwnTables) {
  auto copy = std::make_unique<Davud::MechPartsConfig>(config);
  Davud::MechPartsConfig moved = std::move(*copy);
  // Destroying the source makes any pointer still leading into its lists dangle, so the lookups
  // below must go through tables that belong to the new object.
  copy.reset();
  ASSERT_NE(moved.Find("B2"), nullptr);
  EXPECT_EQ(moved.Find("B2"), &moved.Bases[1]);
  EXPECT_NE(moved.Find("B2"), config.Find("B2"));
  EXPECT_EQ(moved.Get(EType::GUN)->size(), 2u);
  Davud::MechPartsConfig assigned;
  assigned = moved;
  EXPECT_EQ(assigned.Find("C1"), &assigned.Cockpits[0]);
}

}  // namespace
