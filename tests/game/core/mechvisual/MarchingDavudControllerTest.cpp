// The showcase: a random mech built from the catalogue, walking in place, with epic and legendary
// parts and skins swapped in for as long as the component runs.
#include "game/core/mechvisual/MarchingDavudController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/animation/Animator.h"
#include "framework/items/ItemsSO.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/config/Configs.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechVisualTestSupport.h"

namespace {

using Davud::MarchingDavudController;
using Davud::Mech;
using Davud::MechPart;
using qvtest::ERarity;
using qvtest::EType;
using qvtest::VisualPart;

// Holds a small catalogue of seven epic and legendary parts and a registry with two skins, so the
// tests can name each possible draw. Both must stand before a showcase runs, since it draws from
// them.
class MarchingDavudControllerTest : public qvtest::MechVisualTest {
 protected:
  MarchingDavudControllerTest() {
    // Walkers only, so every base has the walk cycle; no legendary backpack, so some swap rounds
    // ask for a part the catalogue does not have.
    catalog_.Parts.Bases = {VisualPart("B_EPIC", EType::BASE, "Base_Walker_02", "HP", 10, ERarity::EPIC),
                            VisualPart("B_LEG", EType::BASE, "Base_Walker_03", "HP", 20, ERarity::LEGENDARY)};
    catalog_.Parts.Cockpits = {VisualPart("C_EPIC", EType::COCKPIT, "Cockpit_Eye_01", "HP", 5, ERarity::EPIC),
                               VisualPart("C_LEG", EType::COCKPIT, "Cockpit_Crown_01", "HP", 6, ERarity::LEGENDARY)};
    catalog_.Parts.Backpacks = {VisualPart("P_EPIC", EType::BACKPACK, "Backpack_Jet_01", "HP", 1, ERarity::EPIC)};
    catalog_.Parts.Guns = {VisualPart("G_EPIC", EType::GUN, "Gun_Rocket_01", "DMG", -3, ERarity::EPIC),
                           VisualPart("G_LEG", EType::GUN, "Gun_Missile_01", "DMG", -4, ERarity::LEGENDARY)};
    catalog_.Install();
    // The registry's skin catalogue, which the showcase draws from.
    auto* configs = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
    configs->MechSkins = std::make_shared<HBPlugin::ItemsSO>();
    configs->MechSkins->WithCost = {HBPlugin::ItemWithPrice("MechSkin", "T_Davud_Honey", 1),
                                    HBPlugin::ItemWithPrice("MechSkin", "T_Davud_Ember", 1)};
  }

  qvtest::TestCatalog catalog_;
};

TEST_F(MarchingDavudControllerTest, BuildsWalksAndKeepsSwappingWhatItShowsIntoTheMech) {
  Mech* mech = SpawnMech();
  int partLoads = 0;
  int skinLoads = 0;
  // The probes count loads on the mech itself, so they take in the first build as well as the
  // later swaps.
  mech->OnPartLoaded.Add(mech, "probe", [&](Mech*) { ++partLoads; });
  mech->OnSkinLoaded.Add(mech, "probe", [&] { ++skinLoads; });
  auto* showcase = engine::GameObject::Create("Showcase")->AddComponent<MarchingDavudController>();
  // Set before any time passes, so the showcase has its mech when its first frame comes.
  showcase->CurrentMech = engine::Ref<Mech>(mech);

  // At roughly one swap every 0.2 s this leaves room for about 30 rounds. The bound below asks for
  // far fewer, because a round that draws no part loads nothing.
  tw_.AdvanceSeconds(6.0);

  EXPECT_GT(partLoads, 6 + 10) << "the six of the build, then a swap every 0.2 s or so";
  EXPECT_GE(skinLoads, 5);
  ASSERT_NE(mech->FMECH(), nullptr);
  const Davud::FMech& shown = *mech->FMECH();
  const std::set<std::string> skins = {"T_Davud_Honey", "T_Davud_Ember"};
  EXPECT_TRUE(skins.count(shown.ActiveSkin)) << shown.ActiveSkin;

  // Whatever was swapped in is what the mech now holds, place by place.
  ASSERT_NE(mech->Base.Get(), nullptr);
  // The visual and the data it points to are compared by UID, so a swap that changed one without
  // the other would show here.
  EXPECT_EQ(mech->Base->Data.UID, shown.Base->UID);
  EXPECT_EQ(mech->GetCockpit()->Data.UID, shown.Cockpit->UID);
  EXPECT_EQ(mech->GetBackpack()->Data.UID, shown.Backpack->UID);
  EXPECT_EQ(mech->GetGun(qvtest::ESlot::L)->Data.UID, shown.LGun->UID);
  EXPECT_EQ(mech->GetGun(qvtest::ESlot::T)->Data.UID, shown.TGun->UID);
  EXPECT_EQ(mech->GetGun(qvtest::ESlot::R)->Data.UID, shown.RGun->UID);
  // A swap replaces the part in its place; if it merely added one, the list would have grown past
  // six by now.
  EXPECT_EQ(mech->AllParts.size(), 6u);

  // The animator is read from the base mounted now, which may be a swapped-in one, so walking has
  // to be switched on again after a base swap.
  const engine::Animator* walk = mech->Base->Owner().GetComponent<engine::Animator>();
  ASSERT_NE(walk, nullptr);
  EXPECT_TRUE(walk->GetBool("bMoving"));
  // The visual and its six parts: the parts swapped out are gone.
  EXPECT_EQ(Assets().LiveInstanceCount(), 7u);
  // The clock may stop in the middle of a load, so a few handles can still be held; the bound
  // shows that they do not pile up.
  EXPECT_LE(Assets().LiveHandleCount(), 2u);
  // Rounds that ask for the missing legendary backpack must pass without an error.
  EXPECT_EQ(tw_.Log().Count("", engine::LogLevel::Error), 0) << qvtest::WarningsOf(tw_.Log());

  // Disabled, the routines end at their next step and do not come back when enabled again.
  showcase->SetEnabled(false);
  tw_.AdvanceSeconds(1.5);
  // The count is taken after the wait, so a swap already under way when the component was disabled
  // does not fail the test.
  const int loadsAfterStop = partLoads;
  showcase->SetEnabled(true);
  tw_.AdvanceSeconds(2.0);
  EXPECT_EQ(partLoads, loadsAfterStop);
}

TEST_F(MarchingDavudControllerTest, RandomPartsAreEpicOrLegendaryAndSkinsComeFromTheRegistrysCatalogue) {
  std::set<std::string> parts;
  int none = 0;
  for (int i = 0; i < 400; ++i) {
    // An empty result is a normal answer here: the drawn kind and rarity may have no part in the
    // catalogue.
    if (auto part = MarchingDavudController::RandomPart()) {
      EXPECT_TRUE(part->Rarity == ERarity::EPIC || part->Rarity == ERarity::LEGENDARY);
      parts.insert(part->UID);
    } else {
      ++none;
    }
  }
  // Two bases, two cockpits, one backpack and two guns.
  EXPECT_EQ(parts.size(), 7u) << "every epic and legendary part turns up";
  EXPECT_GT(none, 0) << "a legendary backpack is asked for and there is none";

  auto* showcase = engine::GameObject::Create("Showcase")->AddComponent<MarchingDavudController>();
  std::set<std::string> skins;
  // RandomSkin is called directly and no frame is stepped, so the showcase needs no mech here.
  for (int i = 0; i < 100; ++i) skins.insert(showcase->RandomSkin());
  EXPECT_EQ(skins, (std::set<std::string>{"T_Davud_Honey", "T_Davud_Ember"}));
  // The component's own list goes before the registry's catalogue, which is still present at this
  // point.
  showcase->Skins = {"T_Davud_Frost"};
  EXPECT_EQ(showcase->RandomSkin(), "T_Davud_Frost");
  showcase->Skins.clear();
  // The object has to be gone at once, because no frame runs before the next call. The component's
  // own list was emptied first, so neither source is left.
  engine::DestroyImmediate(&QV::Configs::Get()->Owner());
  EXPECT_EQ(showcase->RandomSkin(), "T_Davud_Honey") << "no catalogue: the default skin";
}

}  // namespace
