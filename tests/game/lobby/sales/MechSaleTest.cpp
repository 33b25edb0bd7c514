// A mech sale in the sale offer panel, opened by tapping the hub's sale button: the sale's parts
// on the panel's own mech (guns right, left, then top), its skin or the fallback, the summed
// health and damage, one part card per item but the skin, and the grid widened for big sales.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "framework/items/ItemsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/config/SalesSO.h"
#include "game/core/mech/FMech.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/core/mechvisual/Mech.h"
#include "game/lobby/sales/SalesPanel.h"
#include "game/lobby/shop/UIPartItemView.h"

namespace {

using Davud::FMechPart;
using HBPlugin::FSaleData;
using HBPlugin::Item;

// Start fills the configs with one sale, a small catalogue of parts and one skin; the test then
// opens the sale from the hub and compares the mech, the labels and the card grid with the
// expected values of its row. A row refers to parts by UID, so its content has to use the UIDs
// that Start creates here. The configs must be complete before EnterLobby, since the sale on show
// and its mech are made from them. The same panel is then closed and reopened to check that mech
// and cards are kept.
FMechPart Part(const std::string& uid, FMechPart::EType type, int32_t hp, int32_t dmg) {
  FMechPart part;
  part.UID = uid;
  part.Type = type;
  part.VisualID = uid;
  part.Stats = {Item("Stats", "HP", hp, 0), Item("Stats", "DMG", dmg, 0)};
  return part;
}

// Gives an empty place a visible mark, so all six places can be compared as one list of strings.
std::string PlaceUID(const Davud::FMech::Place& place) { return place ? place->UID : std::string("-"); }

// One row of the test: the content put on sale, followed by everything the panel is expected to
// make of it.
struct MechSaleCase {
  // Used as the suffix of the test's name, so it must be unique among the rows and hold only ASCII
  // letters, digits or underscores.
  const char* Name;
  std::vector<Item> Content;
  /// Base, cockpit, backpack, right, left, top gun ("-" for empty).
  std::vector<std::string> Places;
  std::string Skin;
  const char* SkinLog;  // a warning expected, or null
  std::string HP;
  std::string DMG;
  // The skin is not counted, as it gets no card.
  size_t Cards;
  int Columns;
};

class MechSaleTest : public qvtest::LobbyFixture, public ::testing::WithParamInterface<MechSaleCase> {
 protected:
  void Start(const std::vector<Item>& content) {
    QV::QVGameInstance* instance = StartGame(5);
    auto* configs = instance->Owner().AddComponent<QV::Configs>();
    FSaleData sale;
    sale.UID = "MECH";
    sale.SalesContent = content;
    sale.Cost = Item("Resource", "HARD", 10, 0);
    sale.Duration = 3600.0;
    sale.Priority = 1;
    configs->AllSales = std::make_shared<QV::SalesSO>();
    configs->AllSales->AllSales = {sale};
    configs->AllSales->SimultaneousSales = 3;
    auto parts = std::make_shared<Davud::MechPartsConfig>();
    parts->Bases = {Part("B1", FMechPart::EType::BASE, 300, 0)};
    parts->Cockpits = {Part("C1", FMechPart::EType::COCKPIT, 200, 0)};
    parts->Backpacks = {Part("P1", FMechPart::EType::BACKPACK, 50, 0)};
    // Gun damage is entered as a negative number while the panel shows the total without a sign:
    // -40 and -25 appear as 65. G3 also carries 10 health, which shows that guns count towards the
    // health total.
    parts->Guns = {Part("G1", FMechPart::EType::GUN, 0, -40), Part("G2", FMechPart::EType::GUN, 0, -25),
                   Part("G3", FMechPart::EType::GUN, 10, -5)};
    // Called by hand and after the four lists are filled, so that whatever it prepares from them
    // sees every part.
    parts->OnEnable();
    configs->AllMechPartsConfig = parts;
    configs->MechSkins = std::make_shared<HBPlugin::ItemsSO>();
    HBPlugin::ItemWithPrice skin;
    // The one skin the configs know; a sale that names another, or none, ends up with the
    // fallback.
    skin.Data = Item("MechSkin", "T_Davud_Rust", 1, 1);
    configs->MechSkins->WithCost = {skin};
    configs->MechSkins->OnEnable();
  }
  QV::SalesPanel& Offer() { return *Hub().SalesOfferPanel; }
};

TEST_P(MechSaleTest, AssemblesThePartsAndListsThemAsCards) {
  const MechSaleCase& c = GetParam();
  Start(c.Content);
  EnterLobby();
  // The button turns active some time after the lobby is entered, so the test waits for it before
  // tapping.
  ASSERT_TRUE(tw_.StepUntil([&] { return Active("Hub/SaleButton"); }, 60));
  ASSERT_TRUE(PressWhenReady("Hub/SaleButton/Face"));
  tw_.StepFrames(30);

  Davud::Mech* mech = Offer().SalesMech.Get();
  ASSERT_NE(mech, nullptr);
  EXPECT_TRUE(mech->Owner().ActiveInHierarchy());
  const Davud::FMech* data = mech->FMECH();
  ASSERT_NE(data, nullptr);
  // The order must follow the one described at Places: the right gun comes before the left, and
  // the top gun is last.
  EXPECT_EQ((std::vector<std::string>{PlaceUID(data->Base), PlaceUID(data->Cockpit), PlaceUID(data->Backpack),
                                      PlaceUID(data->RGun), PlaceUID(data->LGun), PlaceUID(data->TGun)}),
            c.Places);
  EXPECT_EQ(data->ActiveSkin, c.Skin);
  EXPECT_EQ(Offer().Skin, c.Skin);
  // Null means that the row expects no warning; the log is then not checked at all.
  if (c.SkinLog != nullptr) {
    EXPECT_TRUE(tw_.Log().Contains(c.SkinLog)) << c.SkinLog;
  }
  EXPECT_EQ(Label("SalesPanel/Window/Gears/HP"), c.HP);
  EXPECT_EQ(Label("SalesPanel/Window/Gears/DMG"), c.DMG);
  EXPECT_TRUE(Active("SalesPanel/Window/Gears"));
  EXPECT_TRUE(Active("SalesPanel/Window/GearPlus"));
  EXPECT_FALSE(Active("SalesPanel/Window/Resources"));

  engine::GameObject* grid = Offer().GearParent.Get();
  ASSERT_NE(grid, nullptr);
  // A hard stop on a mismatch, because the loop below reaches into the children by index and
  // relies on there being one per card.
  ASSERT_EQ(grid->ChildCount(), c.Cards);
  // Moves on only for items that have a card, so a skin anywhere in the content does not shift the
  // pairing. In the first row G1, B1 and G2 are cards 0, 1 and 2.
  size_t card = 0;
  for (const Item& item : c.Content) {
    if (item.Type == "MechSkin") continue;
    SCOPED_TRACE(item.UID);
    auto* view = grid->Child(card)->GetComponent<Davud::UIPartItemView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(grid->Child(card)->ActiveSelf());
    EXPECT_EQ(view->MyItem.UID, item.UID);
    // An index of -1 and no price mark the card as a plain view of a part, not as a deal of its
    // own.
    EXPECT_EQ(view->DealIndex, -1);
    EXPECT_FALSE(view->DealItemWithPrice.has_value());
    ++card;
  }
  EXPECT_EQ(grid->GetComponent<engine::GridLayoutGroup>()->ConstraintCount(), c.Columns);

  // Closed, the mech goes with the panel; shown again, it comes back with the same parts.
  ASSERT_TRUE(PressWhenReady("SalesPanel/Window/CloseButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Offer().IsOpened; }, 120));
  // ActiveSelf looks at the mech's own flag, so it has to be switched off itself and not merely
  // hidden by an inactive parent.
  EXPECT_FALSE(mech->Owner().ActiveSelf());
  ASSERT_TRUE(PressWhenReady("Hub/SaleButton/Face"));
  EXPECT_TRUE(mech->Owner().ActiveSelf());
  EXPECT_EQ(grid->ChildCount(), c.Cards) << "the same sale is not built twice";
}

// Guns take places in the order of the content: G1 right, G2 left, G3 top. The first row has 300
// health from B1 and 40 + 25 = 65 damage. The second adds up 300 + 200 + 50 + 10 = 560 health and
// 40 + 25 + 5 = 70 damage, and its six cards use 3 as the grid's constraint where the smaller rows
// use 5. The third has a base alone, hence no damage, and a skin UID missing from the configs.
INSTANTIATE_TEST_SUITE_P(
    Sales, MechSaleTest,
    ::testing::Values(
        MechSaleCase{"TwoGunsAndABaseGoRightThenLeft",
                     {Item("PartGun", "G1", 1, 1), Item("PartBase", "B1", 1, 1), Item("PartGun", "G2", 1, 1),
                      Item("MechSkin", "T_Davud_Rust", 1, 1)},
                     {"B1", "-", "-", "G1", "G2", "-"},
                     "T_Davud_Rust",
                     nullptr,
                     "300",
                     "65",
                     3,
                     5},
        MechSaleCase{"SixItemsFillEveryPlaceInThreeColumns",
                     {Item("PartBase", "B1", 1, 1), Item("PartCockpit", "C1", 1, 1), Item("PartBackpack", "P1", 1, 1),
                      Item("PartGun", "G1", 1, 1), Item("PartGun", "G2", 1, 1), Item("PartGun", "G3", 1, 1)},
                     {"B1", "C1", "P1", "G1", "G2", "G3"},
                     "T_Davud_Honey",
                     "Sale doesnt contain a skin!",
                     "560",
                     "70",
                     6,
                     3},
        MechSaleCase{"UnknownSkinFallsBack",
                     {Item("PartBase", "B1", 1, 1), Item("MechSkin", "T_NO_SUCH", 1, 1)},
                     {"B1", "-", "-", "-", "-", "-"},
                     "T_Davud_Honey",
                     "The skin isnt in configs!",
                     "300",
                     "0",
                     1,
                     5}),
    [](const ::testing::TestParamInfo<MechSaleCase>& p) { return std::string(p.param.Name); });

}  // namespace
