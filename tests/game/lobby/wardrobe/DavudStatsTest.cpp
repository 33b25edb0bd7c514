// The mech's total stats: the sums of the preview's parts, damage shown positive, following the
// preview while parts are tried on, and moving into the wardrobe while it is open.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/mechvisual/Mech.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/wardrobe/UIDavudStats.h"
#include "game/lobby/wardrobe/WardrobeTestSupport.h"

namespace {

using qvtest::WardrobeFixture;

// Gives known stats to the player's mech and to the catalogue's parts, then reads the summed
// health and damage from the lobby's labels. Tapping gun cards in the wardrobe changes the
// preview, and the labels must follow it and return to the player's totals on closing. The same
// stats object moves between the lobby and the wardrobe, so the tests reach it through the hub's
// pointer or by the path it has at that moment. Stats must be in place before the lobby is
// entered.
HBPlugin::Item Stat(const char* uid, int amount) { return HBPlugin::Item("Stats", uid, amount, 0); }

/// The player's mech (B_ONE, C_ONE, G_ONE on the left) and the catalogue carry these stats.
class DavudStatsTest : public WardrobeFixture {
 protected:
  void SetUp() override {
    // Set before the game starts. The totals follow from these lines: 200 + 50 = 250 health and 25
    // damage. The Effect entry on the gun must not enter either sum.
    mech_.Parts["B_ONE"].Stats = {Stat("HP", 200)};
    mech_.Parts["C_ONE"].Stats = {Stat("HP", 50)};
    mech_.Parts["G_ONE"].Stats = {Stat("DMG", -25), HBPlugin::Item("Effect", "BURN", 1, 0)};
    StartGame();
    // The three tabs that the tests need are granted here, before the lobby opens.
    Inv().Add(std::vector<HBPlugin::Item>{HBPlugin::Item("WardrobeTab", "BASE", 1, 0),
                                          HBPlugin::Item("WardrobeTab", "COCKPIT", 1, 0),
                                          HBPlugin::Item("WardrobeTab", "GUN_L", 1, 0)},
              true);
    MakeCatalogue();
    for (std::vector<Davud::FMechPart>* list : {&configs_->AllMechPartsConfig->Bases, &configs_->AllMechPartsConfig->Cockpits,
                                                &configs_->AllMechPartsConfig->Guns}) {
      for (Davud::FMechPart& part : *list) {
        // Parts the player's mech also has get the same stats in the catalogue, so a total does
        // not depend on which of the two a part came from.
        if (const auto own = mech_.Parts.find(part.UID); own != mech_.Parts.end()) part.Stats = own->second.Stats;
        if (part.UID == "G_TWO") part.Stats = {Stat("DMG", -40)};
        if (part.UID == "G_LEG") part.Stats = {Stat("DMG", -100), Stat("HP", 30)};
      }
    }
    configs_->AllMechPartsConfig->OnEnable();
    EnterLobby();
  }
  // Read from the labels themselves: inside the wardrobe they sit at another path.
  std::string HP() { return Stats().HPText->GetText(); }
  // Without the minus sign: a stored -25 reads as "25".
  std::string DMG() { return Stats().DMGText->GetText(); }
  QV::UIDavudStats& Stats() { return *Hub().DavudStats; }
  // The object that changes parents, as opposed to the component's owner, which stays in the
  // lobby.
  engine::GameObject& Moving() { return *Stats().StatsTransform; }
};

TEST_F(DavudStatsTest, TheLobbyShowsThePlayersSummedHealthAndDamageWithDamagePositive) {
  EXPECT_EQ(HP(), "250");
  EXPECT_EQ(DMG(), "25") << "damage is stored as -25";
  EXPECT_TRUE(Stats().bInit);
}

// One part to try on, with the totals expected while it is in the preview. Tabs 0, 1 and 2 are the
// left, top and right guns.
struct PreviewCase {
  const char* Label;
  int Tab;
  const char* Card;  // under Lists/Guns
  const char* HP;
  const char* DMG;
};

// Lets the test framework print the label in failure messages instead of the raw bytes of the
// struct.
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.Label; }

class DavudStatsPreviewTest : public DavudStatsTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(DavudStatsPreviewTest, TryingAPartOnShowsThePreviewsTotalsAndClosingShowsThePlayersAgain) {
  const PreviewCase& c = GetParam();
  ASSERT_TRUE(OpenWardrobe());
  ASSERT_TRUE(Tap("Tabs/Tab" + std::to_string(c.Tab)));
  ASSERT_TRUE(Tap(std::string("Lists/Guns/") + c.Card));
  // Waits on damage because it differs from the player's 25 in every case, while health stays at
  // 250 in two of them and could not show that the labels were updated.
  ASSERT_TRUE(tw_.StepUntil([&] { return DMG() == c.DMG; }, 120)) << "DMG shows " << DMG();
  EXPECT_EQ(HP(), c.HP);
  ASSERT_TRUE(CloseWardrobe());
  ASSERT_TRUE(tw_.StepUntil([&] { return DMG() == "25"; }, 240)) << "DMG shows " << DMG();
  EXPECT_EQ(HP(), "250");
}

// On the right, G_TWO adds to the left gun: 25 + 40 = 65. On the left it takes that gun's place,
// leaving 40. G_LEG on top gives 25 + 100 = 125 damage and 250 + 30 = 280 health.
INSTANTIATE_TEST_SUITE_P(
    Wardrobe, DavudStatsPreviewTest,
    ::testing::Values(PreviewCase{"ASecondGunOnTheRightAddsItsDamage", 2, "ToBeFoundContent/G_TWO", "250", "65"},
                      PreviewCase{"AnotherLeftGunReplacesTheLeftGunsDamage", 0, "ToBeFoundContent/G_TWO", "250", "40"},
                      PreviewCase{"AGunWithHealthAddsToTheHealth", 1, "ToBeFoundContent/G_LEG", "280", "125"}),
    [](const ::testing::TestParamInfo<PreviewCase>& c) { return std::string(c.param.Label); });

TEST_F(DavudStatsTest, OpeningTheWardrobeMovesTheStatsInAndHidesTheTapHintClosingBringsThemBack) {
  ASSERT_TRUE(Active("Hub/TapHint"));
  ASSERT_TRUE(OpenWardrobe());
  // The object itself is re-parented, not copied, so its labels are found under the wardrobe's
  // path from here on.
  EXPECT_EQ(Moving().Parent(), Stats().WardrobeStatsT.Get());
  EXPECT_FALSE(Active("Hub/TapHint"));
  EXPECT_TRUE(Active("Wardrobe/StatsPlace/Stats/HP"));
  EXPECT_EQ(Label("Wardrobe/StatsPlace/Stats/DMG"), "25");

  // The skins hide the stats with the card area, and bring them back.
  ASSERT_TRUE(Tap("SkinsTab"));
  EXPECT_FALSE(Active("Wardrobe/StatsPlace/Stats"));
  // The second tap on the same tab closes the skins.
  ASSERT_TRUE(Tap("SkinsTab"));
  EXPECT_TRUE(Active("Wardrobe/StatsPlace/Stats"));

  ASSERT_TRUE(CloseWardrobe());
  // The stats are back under their owner only once the hide time has passed; the extra 0.1 seconds
  // keeps the check off the exact boundary.
  tw_.AdvanceSeconds(QV::UIDavudStats::kHideSeconds + 0.1);
  EXPECT_EQ(Moving().Parent(), &Stats().Owner());
  EXPECT_TRUE(Active("Hub/TapHint"));
  EXPECT_EQ(Label("DavudStats/Stats/HP"), "250");
}

TEST_F(DavudStatsTest, ANullMechLeavesTheFiguresAsTheyAre) {
  // Neither the labels nor the mech being followed may change, so the stats stay bound to the
  // active mech.
  Hub().SetStats(nullptr);
  EXPECT_EQ(HP(), "250");
  EXPECT_EQ(Stats().Mech.Get(), Mode().ActiveMech.Get());
}

}  // namespace
