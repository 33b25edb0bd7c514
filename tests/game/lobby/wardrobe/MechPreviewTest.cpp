// The preview's part switching with the gun-swap rule, the turntable, equipping guns into the
// player's mech, and the skins sub-panel.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/ui/DragRotateTag.h"
#include "game/core/mechvisual/Mech.h"
#include "game/lobby/wardrobe/MechPreview.h"
#include "game/lobby/wardrobe/UIColorDavud.h"
#include "game/lobby/wardrobe/WardrobeTestSupport.h"

namespace {

using qvtest::WardrobeFixture;
using EType = Davud::FMechPart::EType;
/// Guns by gun index -1, 0, 1; empty for none.
using Guns = std::array<std::string, 3>;

// Sets gun slots and inventories directly or by taps, then checks how the preview and the player's
// mech change. Guns are compared as three UIDs in left, top, right order, converted to and from a
// mech's slots by the helpers here. The tests keep two mechs apart: the preview, which changes as
// things are tried on, and the player's, which changes on equipping or applying. Parameterised
// cases cover the swap rule, equipping and the turntable, and the skins tests work through the
// opened sub-panel.
Davud::FMech::Place& GunAt(Davud::FMech& mech, int index) {
  return index == -1 ? mech.LGun : index == 0 ? mech.TGun : mech.RGun;
}

// Writes all three slots, so nothing from an earlier state remains. Slot -1 maps to array position
// 0, and slot 1 to position 2. The guns carry just a UID and a type, and no ownership is checked,
// which lets a case place a gun the player does not have.
void SetGuns(Davud::FMech& mech, const Guns& guns) {
  for (int i = -1; i <= 1; ++i) {
    const std::string& uid = guns[static_cast<size_t>(i + 1)];
    if (uid.empty()) {
      GunAt(mech, i).reset();
    } else {
      Davud::FMechPart gun;
      gun.UID = uid;
      gun.Type = EType::GUN;
      GunAt(mech, i) = gun;
    }
  }
}

// The reverse of SetGuns: an empty slot becomes an empty string, so the result compares directly
// with a case's expected guns.
Guns GunsOf(Davud::FMech& mech) {
  Guns out;
  for (int i = -1; i <= 1; ++i) out[static_cast<size_t>(i + 1)] = GunAt(mech, i) ? GunAt(mech, i)->UID : std::string();
  return out;
}

std::string Show(const Guns& g) { return "L=" + g[0] + " T=" + g[1] + " R=" + g[2]; }

class PreviewFixture : public WardrobeFixture {
 protected:
  // Adds the listed guns and tabs to what the fixture's player has. SKIN_B is always included, so
  // the skins tests have an owned skin that is not the applied one.
  void StartOwning(const std::vector<std::string>& guns, const std::vector<std::string>& tabs) {
    std::vector<HBPlugin::Item> items;
    for (const std::string& gun : guns) items.emplace_back("PartGun", gun, 1, 1);
    for (const std::string& tab : tabs) items.emplace_back("WardrobeTab", tab, 1, 0);
    items.emplace_back("MechSkin", "SKIN_B", 1, 0);
    StartWithItems(items);
  }
  engine::Transform& Turntable() { return Mode().DragRotation->HeroVisual->GetTransform(); }
  // Brings an angle into 0 to 360. std::fmod keeps the sign, so negative results are lifted by a
  // full turn: -60 becomes 300, and -192 becomes 168.
  static float Wrap(float degrees) {
    float w = std::fmod(degrees, 360.0f);
    return w < 0.0f ? w + 360.0f : w;
  }
};

// ---- the gun-swap rule ------------------------------------------------------------------------

struct SwapCase {
  const char* Label;
  Guns Preview;
  Guns Player;
  std::string Chosen;
  // The slot being edited, as a gun index of -1, 0 or 1.
  int Slot;
  // The expected return of SwitchPart: true when the chosen gun had to leave another slot.
  bool bSwapped;
  Guns PreviewAfter;
};

void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.Label; }

class GunSwapTest : public PreviewFixture, public ::testing::WithParamInterface<SwapCase> {
 protected:
  // The player owns G_ONE, G_TWO and G_THREE, not G_LEG.
  void SetUp() override { StartOwning({"G_TWO", "G_THREE"}, {}); }
};

// Both mechs are filled after start-up, so the case alone decides the guns. SwitchPart works on
// the preview, and the player's guns are compared as well because they can supply a replacement.
TEST_P(GunSwapTest, AGunNeverStandsInTwoSlotsOfThePreview) {
  const SwapCase& c = GetParam();
  SetGuns(UserMech(), c.Player);
  SetGuns(*Mode().PreviewMech, c.Preview);
  Davud::FMechPart chosen = *mech_.GetMechPartInfo(c.Chosen);
  EXPECT_EQ(QV::MechPreview::SwitchPart(Mode(), chosen, c.Slot, true), c.bSwapped);
  const Guns after = GunsOf(*Mode().PreviewMech);
  EXPECT_EQ(after, c.PreviewAfter) << Show(after);
  EXPECT_EQ(GunsOf(UserMech()), c.Player) << "the player's mech is not touched";
}

// In the first case G_TWO moves from left to right, and the displaced G_THREE, being owned, fills
// the left. In the second the displaced G_LEG is not owned, so the freed right slot gets G_THREE,
// the gun the player has on top. In the fourth the edited right slot is empty on both mechs, so
// the left ends empty. The two false cases have no other slot to change.
INSTANTIATE_TEST_SUITE_P(
    Preview, GunSwapTest,
    ::testing::Values(
        SwapCase{"RightTakesTheLeftGunWhichTakesTheOwnedRightGun", {"G_TWO", "", "G_THREE"}, {"G_ONE", "", ""}, "G_TWO", 1, true,
                 {"G_THREE", "", "G_TWO"}},
        SwapCase{"TopTakesTheRightGunAndTheUnownedTopGunIsReplacedByThePlayers", {"G_ONE", "G_LEG", "G_TWO"},
                 {"G_ONE", "G_THREE", ""}, "G_TWO", 0, true, {"G_ONE", "G_TWO", "G_THREE"}},
        SwapCase{"AGunOnlyOnTheTopSlotSwapsNothing", {"G_ONE", "G_TWO", ""}, {"G_ONE", "", ""}, "G_TWO", 0, false,
                 {"G_ONE", "G_TWO", ""}},
        SwapCase{"AnEmptyEditedSlotLeavesThePlayersOwnGunThere", {"G_ONE", "", ""}, {"G_ONE", "", ""}, "G_ONE", 1, true,
                 {"", "", "G_ONE"}},
        SwapCase{"AGunNowhereElseIsSimplyShown", {"G_ONE", "", ""}, {"G_ONE", "", ""}, "G_LEG", 0, false,
                 {"G_ONE", "G_LEG", ""}}),
    [](const ::testing::TestParamInfo<SwapCase>& c) { return std::string(c.param.Label); });

// ---- equipping a gun that the player's mech has elsewhere -------------------------------------

struct EquipGunCase {
  const char* Label;
  Guns Player;
  Guns Preview;
  // Tabs owned in addition to the starting ones. Equipping into a slot needs its tab, so GUN_T is
  // in every case.
  std::vector<std::string> Tabs;
  Guns PlayerAfter;
};

void PrintTo(const EquipGunCase& c, std::ostream* os) { *os << c.Label; }

class EquipGunTest : public PreviewFixture, public ::testing::WithParamInterface<EquipGunCase> {
 protected:
  // Inventory depends on the case, so the parameter is read here, before the game starts.
  void SetUp() override { StartOwning({"G_TWO", "G_THREE"}, GetParam().Tabs); }
};

// G_ONE always goes from the player's left slot to the top one. Equip and EquipMissingGuns run in
// that order with the same gun and slot, and together they must leave G_ONE out of the left slot.
TEST_P(EquipGunTest, TheEquippedGunIsInOneSlotOnly) {
  const EquipGunCase& c = GetParam();
  SetGuns(UserMech(), c.Player);
  SetGuns(*Mode().PreviewMech, c.Preview);
  const Davud::FMechPart gun = *mech_.GetMechPartInfo("G_ONE");
  ASSERT_TRUE(QV::MechPreview::Equip(gun, 0));
  QV::MechPreview::EquipMissingGuns(Mode(), gun, 0);
  EXPECT_EQ(GunsOf(UserMech()), c.PlayerAfter) << Show(GunsOf(UserMech()));
}

// The left slot is refilled from the preview's left gun only if that adds no duplicate. G_THREE
// fills it in the first case. In the second the preview's left gun is G_ONE itself, and in the
// third G_THREE is already on the player's right, so the left stays empty in both.
INSTANTIATE_TEST_SUITE_P(
    Player, EquipGunTest,
    ::testing::Values(
        EquipGunCase{"TheLeftSlotTakesThePreviewsOwnedLeftGun", {"G_ONE", "", ""}, {"G_THREE", "G_ONE", ""}, {"GUN_T"},
                     {"G_THREE", "G_ONE", ""}},
        EquipGunCase{"ThePreviewStillShowsTheSameGunOnTheLeft", {"G_ONE", "", ""}, {"G_ONE", "G_ONE", ""}, {"GUN_T"},
                     {"", "G_ONE", ""}},
        EquipGunCase{"ThePreviewsLeftGunIsOnTheRightOfThePlayersMech", {"G_ONE", "", "G_THREE"}, {"G_THREE", "G_ONE", ""},
                     {"GUN_T", "GUN_R"}, {"", "G_ONE", "G_THREE"}},
        EquipGunCase{"ThePreviewHasNoLeftGun", {"G_ONE", "", ""}, {"", "G_ONE", ""}, {"GUN_T"}, {"", "G_ONE", ""}}),
    [](const ::testing::TestParamInfo<EquipGunCase>& c) { return std::string(c.param.Label); });

TEST_F(WardrobeFixture, EquippingNeedsThePartAndItsTab) {
  StartWithItems({});
  const Davud::FMechPart owned = *mech_.GetMechPartInfo("G_ONE");
  const Davud::FMechPart unowned = *mech_.GetMechPartInfo("G_TWO");
  EXPECT_FALSE(QV::MechPreview::Equip(owned, 0)) << "the top tab is not owned";
  EXPECT_FALSE(QV::MechPreview::Equip(unowned, -1)) << "the part is not owned";
  // The same gun is accepted on the left, so the first refusal came from the top tab and not from
  // the part.
  EXPECT_TRUE(QV::MechPreview::Equip(owned, -1));
  // The refused call must not have written to the top slot.
  EXPECT_FALSE(UserMech().TGun.has_value());
}

// ---- the turntable ----------------------------------------------------------------------------

struct YawCase {
  const char* Label;
  int Tab;  // 0..5
  std::optional<float> Yaw;  // none: it stays where it was
};

void PrintTo(const YawCase& c, std::ostream* os) { *os << c.Label; }

class TurntableTest : public PreviewFixture, public ::testing::WithParamInterface<YawCase> {
 protected:
  void SetUp() override { StartOwning({}, {}); }
};

TEST_P(TurntableTest, TurnsTowardTheShownTab) {
  ASSERT_TRUE(OpenWardrobe());
  if (GetParam().Tab == 3) {
    ASSERT_TRUE(Tap("Tabs/Tab4"));  // leave the base tab first
  }
  // Lets any turn in progress finish, since it could otherwise overwrite the angle set by hand
  // below.
  tw_.AdvanceSeconds(0.6);
  // 17 is none of the expected angles, so a turntable left alone cannot be mistaken for one that
  // turned.
  Turntable().SetLocalEulerAngles({0.0f, 17.0f, 0.0f});
  ASSERT_TRUE(Tap("Tabs/Tab" + std::to_string(GetParam().Tab)));
  tw_.AdvanceSeconds(0.6);
  const float expected = GetParam().Yaw.value_or(17.0f);
  // Both sides are wrapped, so a backpack angle reported as 168 matches the expected -192.
  EXPECT_NEAR(Wrap(Turntable().LocalEulerAngles().y), Wrap(expected), 0.5f);
}

// The top gun has no angle of its own: with no value, the test expects the 17 degrees set by hand.
INSTANTIATE_TEST_SUITE_P(
    Tabs, TurntableTest,
    ::testing::Values(YawCase{"RightGun", 2, -60.0f}, YawCase{"LeftGun", 0, 50.0f}, YawCase{"Backpack", 5, -192.0f},
                      YawCase{"Base", 3, 0.0f}, YawCase{"Cockpit", 4, 0.0f}, YawCase{"TopGunLeavesIt", 1, std::nullopt}),
    [](const ::testing::TestParamInfo<YawCase>& c) { return std::string(c.param.Label); });

TEST_F(WardrobeFixture, ClosingTheWardrobeTurnsThePreviewBackToItsRestingAngle) {
  StartWithItems({});
  ASSERT_TRUE(OpenWardrobe());
  // The backpack tab turns the preview well away from rest, so the return on closing can be seen.
  ASSERT_TRUE(Tap("Tabs/Tab5"));
  ASSERT_TRUE(CloseWardrobe());
  tw_.AdvanceSeconds(0.6);
  // The resting angle of -30 degrees may be reported as -30 or 330; adding 360 before the
  // remainder makes both 330.
  EXPECT_NEAR(std::fmod(Mode().DragRotation->HeroVisual->GetTransform().LocalEulerAngles().y + 360.0f, 360.0f), 330.0f, 0.5f);
}

// ---- skins ------------------------------------------------------------------------------------

class SkinsTest : public PreviewFixture {
 protected:
  // Every skins test begins with the sub-panel open. If an ASSERT fails here, the framework skips
  // the test body.
  void SetUp() override {
    StartOwning({}, {});
    ASSERT_TRUE(OpenWardrobe());
    ASSERT_TRUE(Tap("SkinsTab"));
  }
  QV::UIColorDavud& Skins() { return *Wardrobe().ColorDavud; }
};

// The applied SKIN_A stands before SKIN_B, and the unowned SKIN_C is alone in the other list.
TEST_F(SkinsTest, OwnedSkinsComeFirstWithTheAppliedOneLeading) {
  engine::GameObject* mine = ui_.Find(P(WP("Skins/Mine")));
  engine::GameObject* toBuy = ui_.Find(P(WP("Skins/ToBuy")));
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(mine->ChildCount(), 2u);
  EXPECT_EQ(mine->Child(0)->Name(), "SKIN_A");
  EXPECT_EQ(mine->Child(1)->Name(), "SKIN_B");
  ASSERT_EQ(toBuy->ChildCount(), 1u);
  EXPECT_EQ(toBuy->Child(0)->Name(), "SKIN_C");
  EXPECT_FALSE(ActiveW("Lists/Base")) << "the part list hides while the skins are open";
  EXPECT_FALSE(ActiveW("Buttons/EquipButton"));
}

// Applying takes two steps: the card changes the preview, and the button carries the skin over to
// the player's mech. The stored record is read after closing the wardrobe.
TEST_F(SkinsTest, AnOwnedSkinAppliesAtOnce) {
  ASSERT_TRUE(Tap("Skins/Mine/SKIN_B"));
  EXPECT_EQ(Mode().PreviewMech->ActiveSkin, "SKIN_B");
  EXPECT_EQ(UserMech().ActiveSkin, "SKIN_A") << "tapping only previews";
  ASSERT_TRUE(Tap("Skins/Apply/ApplyButton"));
  EXPECT_EQ(UserMech().ActiveSkin, "SKIN_B");
  EXPECT_FALSE(ui_.CanPress(P(WP("Skins/Apply/ApplyButton"))).Ok()) << "the applied skin cannot be applied again";
  ASSERT_TRUE(CloseWardrobe());
  EXPECT_EQ(qvtest::ReadStoredRecord(QV::User::PrefsKey)["MyMech"]["ActiveSkin"], "SKIN_B");
  EXPECT_EQ(Mode().PreviewMech->ActiveSkin, "SKIN_B");
}

TEST_F(SkinsTest, ClosingWithoutApplyingShowsTheAppliedSkinAgain) {
  ASSERT_TRUE(Tap("Skins/Mine/SKIN_B"));
  // The second tap on the tab closes the sub-panel, which drops the skin that was only tried on.
  ASSERT_TRUE(Tap("SkinsTab"));
  EXPECT_EQ(Mode().PreviewMech->ActiveSkin, "SKIN_A");
  EXPECT_EQ(UserMech().ActiveSkin, "SKIN_A");
  EXPECT_TRUE(ActiveW("Lists/Base")) << "the part list is back";
  EXPECT_FALSE(ActiveW("Skins"));
}

// Leaves by the wardrobe's own way out with the skins still open, so closing has to end the
// sub-panel and undo the unowned preview as well.
TEST_F(SkinsTest, ClosingTheWardrobeFromTheSkinsRestoresTheAppliedSkin) {
  ASSERT_TRUE(Tap("Skins/ToBuy/SKIN_C"));
  EXPECT_EQ(Mode().PreviewMech->ActiveSkin, "SKIN_C");
  ASSERT_TRUE(CloseWardrobe());
  EXPECT_EQ(Mode().PreviewMech->ActiveSkin, "SKIN_A");
  EXPECT_FALSE(Skins().bOpened);
}

TEST_F(SkinsTest, BuyingASkinMovesItToTheOwnedOnesAndAppliesIt) {
  ASSERT_TRUE(Tap("Skins/ToBuy/SKIN_C"));
  ASSERT_TRUE(Tap("Skins/Apply/ApplyButton"));
  // The skin costs 400 of the 500 SOFT at the start, leaving 100.
  EXPECT_EQ(Stored("SOFT"), 100);
  EXPECT_TRUE(Inv().HasItem("SKIN_C", 1, "MechSkin"));
  EXPECT_EQ(UserMech().ActiveSkin, "SKIN_C");
  engine::GameObject* mine = ui_.Find(P(WP("Skins/Mine")));
  // Once bought it is also the applied skin, so it leads the owned list.
  EXPECT_EQ(mine->Child(0)->Name(), "SKIN_C");
  EXPECT_EQ(ui_.Find(P(WP("Skins/ToBuy")))->ChildCount(), 0u);
}

TEST_F(SkinsTest, ASkinThatCannotBePaidStaysToBuy) {
  Inv().Add(HBPlugin::Item("Resource", "SOFT", -200, 0), true);  // 300 left, the skin costs 400
  ASSERT_TRUE(Tap("Skins/ToBuy/SKIN_C"));
  ASSERT_TRUE(Tap("Skins/Apply/ApplyButton"));
  // A refused purchase must change neither the inventory nor the player's skin, and the card stays
  // in the list to buy.
  EXPECT_FALSE(Inv().HasItem("SKIN_C", 1, "MechSkin"));
  EXPECT_EQ(UserMech().ActiveSkin, "SKIN_A");
  EXPECT_EQ(ui_.Find(P(WP("Skins/ToBuy")))->ChildCount(), 1u);
}

}  // namespace
