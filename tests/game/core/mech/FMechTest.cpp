// A whole mech: places by kind and gun index, summed stats, deep copies, the starting, random and
// validated mechs, and the gun index / slot conversions.
#include "game/core/mech/FMech.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/json/JsonRecord.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/mech/ExtensionMethods.h"
#include "support/TestWorld.h"

namespace {

using Davud::EMechSlot;
using Davud::ExtensionMethods;
using Davud::FMech;
using Davud::FMechPart;
using ERarity = Davud::FMechPart::ERarity;
using EType = Davud::FMechPart::EType;
using HBPlugin::Item;

// Gun indices run from -1 (L) over 0 (T) to 1 (R). Because -1 is a valid index, the "no gun"
// answer is -2 and must not be tested for with a plain "less than zero". INT_MIN checks the far
// end of the range.
TEST(MechGunPlacesTest, GunIndexAndSlotConversions) {
  struct Case {
    int Index;
    EMechSlot Slot;
    int BackToIndex;
  };
  const Case cases[] = {{-1, EMechSlot::L, -1},   {0, EMechSlot::T, 0},      {1, EMechSlot::R, 1},
                        {5, EMechSlot::NONE, -2}, {-2, EMechSlot::NONE, -2}, {INT_MIN, EMechSlot::NONE, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionMethods::GetGunESlot(c.Index), c.Slot) << c.Index;
    EXPECT_EQ(ExtensionMethods::GetGunIndex(c.Slot), c.BackToIndex) << c.Index;
  }
  // A slot that is no gun slot, or a value outside the enum, gives -2 just as NONE does.
  EXPECT_EQ(ExtensionMethods::GetGunIndex(EMechSlot::B), -2);
  EXPECT_EQ(ExtensionMethods::GetGunIndex(static_cast<EMechSlot>(17)), -2);
}

TEST(MechGunPlacesTest, EachOperationSendsOddGunIndicesWhereItsOwnRuleSays) {
  struct Case {
    int GunIndex;
    // Pointers to members name the place each operation should touch, so one loop can check both
    // rules.
    FMech::Place FMech::*SetGoesTo;
    FMech::Place FMech::*CurrentUidReads;
  };
  // SetPart: 1 right, -1 left, anything else top. GetCurrentUID: 1 right, 0 top, anything else left.
  const Case cases[] = {{1, &FMech::RGun, &FMech::RGun},
                        {-1, &FMech::LGun, &FMech::LGun},
                        {0, &FMech::TGun, &FMech::TGun},
                        {5, &FMech::TGun, &FMech::LGun},
                        {-7, &FMech::TGun, &FMech::LGun}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.GunIndex);
    FMech mech;
    // With index 5 the part lands in TGun, while GetCurrentUID() with 5 reads LGun. A part set
    // with an odd index is therefore not found again under that same index.
    mech.SetPart(qvtest::Part("G", EType::GUN, ERarity::COMMON), c.GunIndex);
    ASSERT_TRUE((mech.*c.SetGoesTo).has_value());
    EXPECT_EQ(mech.PartsAmount(), 1);
    // A second mech with just the expected place filled keeps the read rule apart from the write
    // rule.
    FMech probe;
    probe.*c.CurrentUidReads = qvtest::Part("HERE", EType::GUN, ERarity::COMMON);
    EXPECT_EQ(probe.GetCurrentUID(EType::GUN, c.GunIndex), "HERE");
  }
  FMech mech;
  mech.TGun = qvtest::Part("TOP", EType::GUN, ERarity::COMMON);
  // Slot NONE reads the top gun, while a named slot that is empty gives null and does not fall
  // back to another gun.
  ASSERT_NE(mech.GetPart(EType::GUN, EMechSlot::NONE), nullptr);
  EXPECT_EQ(mech.GetPart(EType::GUN, EMechSlot::NONE)->UID, "TOP");
  EXPECT_EQ(mech.GetPart(EType::GUN, EMechSlot::L), nullptr);
  EXPECT_EQ(mech.GetPart(EType::OTHER, EMechSlot::T), nullptr);
  EXPECT_EQ(mech.GetCurrentUID(EType::OTHER, 0), "");
}

TEST(FMechTest, SetPartIgnoresEmptyAndOtherPartsAndIsEquippedComparesUids) {
  FMech mech;
  mech.SetPart(FMechPart{}, 0);
  // A part of kind OTHER has no place to go and is dropped without effect, as an empty part is.
  mech.SetPart(qvtest::Part("O", EType::OTHER, ERarity::COMMON), 0);
  EXPECT_EQ(mech.PartsAmount(), 0);
  mech.SetPart(qvtest::Part("B", EType::BASE, ERarity::COMMON), 1);
  mech.SetPart(qvtest::Part("GL", EType::GUN, ERarity::COMMON), -1);
  // The UID alone decides: the rarity differs and index 99 is ignored, because a base has a single
  // place.
  EXPECT_TRUE(mech.IsEquippedPart(qvtest::Part("B", EType::BASE, ERarity::EPIC), 99));
  EXPECT_TRUE(mech.IsEquippedPart(qvtest::Part("GL", EType::GUN, ERarity::COMMON), -1));
  // For guns the index matters. The same UID sits on the left, so asking about the right gives
  // false.
  EXPECT_FALSE(mech.IsEquippedPart(qvtest::Part("GL", EType::GUN, ERarity::COMMON), 1));
  EXPECT_FALSE(mech.IsEquippedPart(qvtest::Part("C", EType::COCKPIT, ERarity::COMMON), 0));
}

TEST(FMechTest, CopiesShareNoPartAndNoStats) {
  FMech source;
  source.Base = qvtest::Part("B", EType::BASE, ERarity::COMMON, {qvtest::Stat("HP", 10)});
  source.LGun = qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "X")});
  source.ActiveSkin = "Skin";
  FMech copy = source;
  EXPECT_EQ(copy, source);
  // The changes go into a nested stat list, a part and the skin, since a copy could share storage
  // at any of these depths.
  copy.Base->Stats[0].Amount = 1;
  copy.LGun->Lvl = 8;
  copy.ActiveSkin = "Other";
  EXPECT_EQ(source.Base->Stats[0].Amount, 10);
  EXPECT_EQ(source.LGun->Lvl, 1);
  EXPECT_EQ(source.ActiveSkin, "Skin");
}

TEST(FMechTest, LevelAndPartsAmountCountPresentPartsAndSaturate) {
  FMech mech;
  EXPECT_EQ(mech.GetLevel(), 0);
  mech.Base = qvtest::Part("B", EType::BASE, ERarity::COMMON, {}, 3);
  mech.RGun = qvtest::Part("G", EType::GUN, ERarity::COMMON, {}, 4);
  EXPECT_EQ(mech.GetLevel(), 7);
  EXPECT_EQ(mech.PartsAmount(), 2);
  // 3 + 4 + INT_MAX would overflow a signed int, which is undefined behaviour, so the sum stops at
  // INT_MAX.
  mech.Cockpit = qvtest::Part("C", EType::COCKPIT, ERarity::COMMON, {}, INT_MAX);
  EXPECT_EQ(mech.GetLevel(), INT_MAX);
  // The static form takes a pointer and reads a missing mech as level 0.
  EXPECT_EQ(FMech::GetLevel(nullptr), 0);
}

TEST(FMechTest, SavedFormRoundTripsWithEmptyPlacesAsNull) {
  FMech mech;
  mech.Base = qvtest::Part("B", EType::BASE, ERarity::LEGENDARY, {qvtest::Stat("HP", 10)}, 3);
  mech.TGun = qvtest::Part("G", EType::GUN, ERarity::O_GO_GO, {Item("Gun", "X")});
  mech.ActiveSkin = "T_Skin";
  const engine::Json json = engine::ToJson(mech);
  // An empty place is saved as an explicit null, and reading that null must bring back an empty
  // place for the comparison below to hold.
  EXPECT_TRUE(json["Cockpit"].is_null());
  EXPECT_EQ(json["TGun"]["ItemType"], "PartGun");
  FMech back;
  ASSERT_TRUE(engine::FromJson(json, back));
  EXPECT_EQ(back, mech);
}

// A small catalogue with round numbers, so the sums can be checked by hand. The bonus factor comes
// out as 2 at level 1 and 4 at level 3.
class FMechStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog.Stats.BaseHealth = 30;  // h = 10
    catalog.Stats.BonusByRarity = {1.0f};
    // The templates name the stat that gets a bonus. Their amount of 0 is no limit: the bonus
    // comes from the base health or the gun's damage.
    catalog.Stats.BaseBonus = {qvtest::Stat("HP", 0)};
    catalog.Stats.GunBonus = {qvtest::Stat("DMG", 0)};
    catalog.Projectiles.AllProjectiles = {{"Shell", -5.0f, 10.0f, 10.0f, 0.0f, ""}};
    QV::FGun gun;
    gun.ID = "Cannon";
    gun.Shots = {{"Shell", 0, false, 0}};
    catalog.Guns.Data = {gun};
    catalog.Install();
    // Both parts name SPEED, but with different MaxAmount values, 0 here and 4 on the cockpit, to
    // show which one survives the merge.
    mech.Base = qvtest::Part("B", EType::BASE, ERarity::COMMON, {qvtest::Stat("HP", 100), Item("Effect", "SPEED", 1)});
    mech.Cockpit =
        qvtest::Part("C", EType::COCKPIT, ERarity::COMMON, {qvtest::Stat("HP", 50), Item("Effect", "SPEED", 1, 4)});
    mech.LGun = qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Cannon")});
    // The same gun as on the left, at level 3, so the two differ in their level bonus alone.
    mech.RGun = qvtest::Part("G", EType::GUN, ERarity::COMMON, {Item("Gun", "Cannon")}, 3);
  }

  qvtest::TestWorld tw;
  qvtest::TestCatalog catalog;
  FMech mech;
};

TEST_F(FMechStatsTest, SumsEqualItemsIncludingNegativeDamage) {
  const HBPlugin::ItemStore stats = mech.GetStats();
  // Base: own 100 + bonus round(2 * 10) = 20; cockpit has no bonus template.
  ASSERT_NE(stats.Get("Stats", "HP"), nullptr);
  // 100 + 20 from the base and 50 from the cockpit make 170.
  EXPECT_EQ(stats.Get("Stats", "HP")->Amount, 170);
  // Left gun round(2 * -5) = -10, right gun at level 3 round(4 * -5) = -20.
  ASSERT_NE(stats.Get("Stats", "DMG"), nullptr);
  EXPECT_EQ(stats.Get("Stats", "DMG")->Amount, -30);
  // Two parts name the same effect: one entry, the first item's MaxAmount.
  ASSERT_NE(stats.Get("Effect", "SPEED"), nullptr);
  EXPECT_EQ(*stats.Get("Effect", "SPEED"), Item("Effect", "SPEED", 2, 0));
  // The gun reference itself passes through the sum as an item of amount 0, although two parts
  // carry it.
  EXPECT_EQ(stats.Get("Gun", "Cannon")->Amount, 0);
  // Negative and zero amounts must enter the store without being refused, or damage would go
  // missing from the sum.
  EXPECT_EQ(tw.Log().Count("refused"), 0);
}

// GetStats() has to reflect the parts present at the time of the call, so it is asked again after
// each removal.
TEST_F(FMechStatsTest, RemovingAPartLeavesNoStaleStats) {
  EXPECT_EQ(mech.GetStats().Get("Stats", "DMG")->Amount, -30);
  mech.RemovePart(EType::GUN, 1);
  EXPECT_FALSE(mech.RGun.has_value());
  // Without the right gun's -20, the left gun's -10 remains.
  EXPECT_EQ(mech.GetStats().Get("Stats", "DMG")->Amount, -10);
  mech.RemovePart(EType::COCKPIT, 0);
  const HBPlugin::ItemStore stats = mech.GetStats();
  EXPECT_EQ(stats.Get("Stats", "HP")->Amount, 120);
  EXPECT_EQ(stats.Get("Effect", "SPEED")->Amount, 1);
  mech.RemovePart(EType::GUN, -1);
  // With the last gun gone the DMG entry disappears. It does not stay behind as 0, so readers must
  // expect null.
  EXPECT_EQ(mech.GetStats().Get("Stats", "DMG"), nullptr);
  mech.RemovePart(EType::OTHER, 0);
  EXPECT_EQ(mech.PartsAmount(), 1);
  // A mech without parts yields a store whose Data is unset, not an empty list.
  EXPECT_FALSE(FMech{}.GetStats().Data.has_value());
}

class FMechCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catalog.Parts.Bases = {qvtest::Part("B1", EType::BASE, ERarity::COMMON, {qvtest::Stat("HP", 5)})};
    catalog.Parts.Cockpits = {qvtest::Part("C1", EType::COCKPIT, ERarity::RARE)};
    catalog.Parts.Guns = {qvtest::Part("G1", EType::GUN, ERarity::COMMON, {Item("Gun", "X")})};
    catalog.Skins.WithCost = {HBPlugin::ItemWithPrice("MechSkin", "T_First", 1),
                              HBPlugin::ItemWithPrice("MechSkin", "T_Second", 1)};
    // The position picks the place: base, cockpit, backpack, top gun, left gun, right gun. The
    // list is one short and holds an empty and an unknown UID, so each way to leave a place empty
    // occurs.
    catalog.InitialDavud = {"B1", "C1", "", "G1", "NOT_IN_CATALOGUE"};
    catalog.Install();
  }

  qvtest::TestWorld tw;
  qvtest::TestCatalog catalog;
};

TEST_F(FMechCatalogTest, NewMechTakesInitialPartsByIndexAndTheDefaultSkin) {
  const FMech mech = FMech::New();
  ASSERT_TRUE(mech.Base && mech.Cockpit && mech.TGun);
  EXPECT_EQ(mech.Base->UID, "B1");
  EXPECT_EQ(mech.Cockpit->UID, "C1");
  EXPECT_EQ(mech.TGun->UID, "G1");
  EXPECT_FALSE(mech.Backpack.has_value());  // empty UID
  EXPECT_FALSE(mech.LGun.has_value());      // unknown UID
  EXPECT_FALSE(mech.RGun.has_value());      // past the list
  // With no skin asked for, the first skin of the catalogue's list is the default.
  EXPECT_EQ(mech.ActiveSkin, "T_First");
}

TEST_F(FMechCatalogTest, RandomMechFillsEveryPlaceTheCatalogueCan) {
  const FMech mech = FMech::Random("");
  // The catalogue has a single gun, and it fills all three gun places: a random mech may carry the
  // same part more than once.
  EXPECT_TRUE(mech.Base && mech.Cockpit && mech.LGun && mech.TGun && mech.RGun);
  EXPECT_FALSE(mech.Backpack.has_value());
  EXPECT_EQ(mech.ActiveSkin, "T_First");
  EXPECT_EQ(FMech::Random("T_Second").ActiveSkin, "T_Second");
}

TEST_F(FMechCatalogTest, ValidationRefreshesKnownPartsKeepsLevelsAndUnknownParts) {
  FMech saved;
  // The saved kind, rarity and stats disagree with the catalogue's B1. Validation takes those
  // three from the catalogue and keeps the level, which is the player's progress.
  saved.Base = qvtest::Part("B1", EType::COCKPIT, ERarity::EPIC, {qvtest::Stat("HP", 999)}, 6);
  // This UID is unknown, so there is nothing to refresh it from. The part is kept as saved and not
  // thrown away.
  saved.Cockpit = qvtest::Part("LOST", EType::COCKPIT, ERarity::EPIC, {}, 2);
  saved.LGun = qvtest::Part("G1", EType::GUN, ERarity::COMMON, {}, -3);
  saved.ActiveSkin = "T_Gone";
  saved.ValidateParts();
  ASSERT_TRUE(saved.Base.has_value());
  EXPECT_EQ(saved.Base->Type, EType::BASE);
  EXPECT_EQ(saved.Base->Rarity, ERarity::COMMON);
  EXPECT_EQ(saved.Base->Stats, std::vector<Item>{qvtest::Stat("HP", 5)});
  EXPECT_EQ(saved.Base->Lvl, 6);
  EXPECT_EQ(saved.Cockpit->UID, "LOST");
  EXPECT_EQ(saved.Cockpit->Rarity, ERarity::EPIC);
  // A level of -3 is raised to 1 and logged once. The valid levels 6 and 2 log nothing.
  EXPECT_EQ(saved.LGun->Lvl, 1);
  EXPECT_EQ(tw.Log().Count("read as level 1", engine::LogLevel::Warning), 1);
  // Validation repairs what is there and does not fill empty places.
  EXPECT_FALSE(saved.TGun.has_value());
  EXPECT_EQ(saved.ActiveSkin, "T_First");

  FMech keep;
  keep.ActiveSkin = "T_Second";
  keep.ValidateParts();
  EXPECT_EQ(keep.ActiveSkin, "T_Second");
}

// Without an installed registry the mechs come out empty but usable, with a built-in skin name in
// place of the catalogue's first skin.
TEST(FMechNoRegistryTest, StartingAndRandomMechsAreEmptyWithTheFallbackSkin) {
  qvtest::TestWorld tw;
  const FMech fresh = FMech::New();
  EXPECT_EQ(fresh.PartsAmount(), 0);
  EXPECT_EQ(fresh.ActiveSkin, "T_Davud_Honey");
  EXPECT_EQ(FMech::Random("").PartsAmount(), 0);
  FMech saved;
  saved.Base = qvtest::Part("B1", EType::BASE, ERarity::COMMON, {}, 4);
  saved.ActiveSkin = "Anything";
  saved.ValidateParts();
  EXPECT_EQ(saved.Base->Lvl, 4);
  EXPECT_EQ(saved.ActiveSkin, "Anything") << "without a skin catalogue nothing can say the skin is gone";
  FMech bare;
  bare.ValidateParts();
  EXPECT_EQ(bare.ActiveSkin, "T_Davud_Honey") << "a mech without a skin still gets one";
}

// IsValid() accepts this local type, so it is a template that goes by the members Name, MyMech and
// StatsData. Renaming one of them in a real profile type would break the match.
struct FakeUser {
  std::string Name;
  std::optional<FMech> MyMech;
  std::shared_ptr<int> StatsData;
};

TEST(FMechTest, ProfileIsValidOnlyWithNameBaseAndStats) {
  // The stats hold 0 on purpose: their presence counts, not their value.
  FakeUser user{"Ann", FMech{}, std::make_shared<int>(0)};
  user.MyMech->Base = qvtest::Part("B", EType::BASE, ERarity::COMMON);
  EXPECT_TRUE(ExtensionMethods::IsValid(user));
  // The cast gives the null pointer a type from which the template argument can be deduced; a bare
  // nullptr has none.
  EXPECT_FALSE(ExtensionMethods::IsValid(static_cast<const FakeUser*>(nullptr)));
  FakeUser noName = user;
  noName.Name.clear();
  // A base that is present but has an empty UID counts as no base.
  FakeUser noBaseUid = user;
  noBaseUid.MyMech->Base->UID.clear();
  FakeUser noBase = user;
  noBase.MyMech->Base.reset();
  FakeUser noMech = user;
  noMech.MyMech.reset();
  FakeUser noStats = user;
  // The copies share the stats through a shared_ptr. Resetting this one drops just its own
  // reference, so the other users stay as they were.
  noStats.StatsData.reset();
  for (const FakeUser* bad : {&noName, &noBaseUid, &noBase, &noMech, &noStats})
    EXPECT_FALSE(ExtensionMethods::IsValid(bad));
}

}  // namespace
