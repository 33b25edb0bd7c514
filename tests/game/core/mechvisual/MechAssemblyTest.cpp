// The mech visual's assembly: mounting order and tree, rebuilds, swaps that keep children, failed
// loads, removals and their stats, gun moves, and that repeated swaps hold nothing extra.
#include "game/core/mechvisual/Mech.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/mechvisual/MechPart.h"
#include "game/core/mechvisual/MechVisualTestSupport.h"

namespace {

using Davud::FMech;
using Davud::Mech;
using Davud::MechPart;
using qvtest::ESlot;
using qvtest::EType;
using qvtest::VisualPart;

/// Names the object a part hangs under, and that object's owner part, as "<part UID>/<point>".
std::string MountOf(const MechPart& part) {
  const engine::GameObject* point = part.Owner().Parent();
  if (point == nullptr) return "<root>";
  // The search starts at the mount point, above the part, so the part cannot be found as its own
  // carrier.
  const MechPart* carrier = point->GetComponentInParent<MechPart>();
  // No part above means the base, which hangs directly on the visual; the bare object name is
  // returned for it.
  if (carrier == nullptr) return point->Name();
  return carrier->Data.UID + "/" + point->Name();
}

/// Answers every part with a bonus of 10 "HP", so a stale bonus shows in the sum.
class BonusRegistry : public Davud::MechRegistry {
 public:
  // The bonus does not depend on the part, so each mounted part adds exactly 10 to the HP sum.
  std::optional<std::vector<HBPlugin::Item>> GetBonusStatsByPartType(const Davud::FMechPart&) const override {
    return std::vector<HBPlugin::Item>{{"Stats", "HP", 10}};
  }
};

class MechAssemblyTest : public qvtest::MechVisualTest {};

TEST_F(MechAssemblyTest, BuildsOnePartAtATimeInOrderAndHangsEachOnItsCarrier) {
  Mech* mech = SpawnMech();
  ASSERT_NE(mech, nullptr);
  // The mech keeps a pointer to this object and not a copy, so it must live as long as the mech
  // uses it.
  FMech data = qvtest::FullMech();
  std::vector<std::string> loaded;
  mech->OnPartLoaded.Add(mech, "probe", [&](Mech* m) {
    // The new part is already at the back of the list when the event is raised, so the probe
    // records the order and the mount point of each part.
    const MechPart& last = *m->AllParts.back();
    loaded.push_back(last.Data.UID + " on " + MountOf(last));
  });

  ASSERT_TRUE(Build(*mech, data));

  // A carrier comes before what it carries: the cockpit hangs on the base, and the backpack and
  // guns hang on the cockpit. Among the guns the order is top, right, left.
  const std::vector<std::string> expected = {"B_STOMPER on BP_MechVisual.prefab", "C_CRATE on B_STOMPER/TSlot",
                                             "P_FUEL_TANK on C_CRATE/BSlot",      "G_RATTLER on C_CRATE/TSlot",
                                             "G_BLASTER on C_CRATE/RSlot",        "G_SCATTERGUN on C_CRATE/LSlot"};
  EXPECT_EQ(loaded, expected);
  ASSERT_EQ(mech->AllParts.size(), 6u);
  EXPECT_EQ(mech->Base.Get(), mech->AllParts[0].Get());
  EXPECT_EQ(mech->GetCockpit()->Data.UID, "C_CRATE");
  EXPECT_EQ(mech->GetBackpack()->Data.UID, "P_FUEL_TANK");
  EXPECT_EQ(mech->GetGun(ESlot::T)->Data.UID, "G_RATTLER");
  // NONE is answered with the top gun.
  EXPECT_EQ(mech->GetGun(ESlot::NONE)->Data.UID, "G_RATTLER");
  EXPECT_EQ(mech->GetGun(ESlot::R)->Data.UID, "G_BLASTER");
  EXPECT_EQ(mech->GetPart(EType::GUN, ESlot::L)->Data.UID, "G_SCATTERGUN");
  EXPECT_EQ(mech->GetPart(EType::OTHER, ESlot::T), nullptr);
  EXPECT_EQ(mech->GetGun(ESlot::L)->ParentSlot, ESlot::L);

  // Base 100, cockpit 50 and backpack 20 make 170.
  EXPECT_EQ(mech->GetStat("Stats", "HP"), 170.0f);
  // Top -5, right -7 and left -9 make -21.
  EXPECT_EQ(mech->GetStat("Stats", "DMG"), -21.0f);
  // A stat that no part has reads as 0.
  EXPECT_EQ(mech->GetStat("Stats", "Speed"), 0.0f);
  EXPECT_EQ(mech->GetStats(""), nullptr);
  EXPECT_EQ(Assets().LiveInstanceCount(), 7u);  // the visual and its six parts
}

TEST_F(MechAssemblyTest, PartsWearTheMechsOwnMaterialWithOutlineWhileEffectsKeepTheirs) {
  Mech* first = SpawnMech();
  // A second mech is needed to show that the material belongs to one mech: with a single mech a
  // shared material would look the same.
  Mech* second = SpawnMech();
  FMech a = qvtest::FullMech();
  FMech b = qvtest::FullMech();
  ASSERT_TRUE(Build(*first, a));
  ASSERT_TRUE(Build(*second, b));
  ASSERT_NE(first->ActiveMaterial, nullptr);
  EXPECT_NE(first->ActiveMaterial, second->ActiveMaterial);

  for (const engine::Ref<MechPart>& ref : first->AllParts) {
    SCOPED_TRACE(ref->Data.UID);
    ASSERT_NE(ref->Owner().GetComponent<engine::Outline>(), nullptr);
    EXPECT_TRUE(ref->Owner().GetComponent<engine::Outline>()->Enabled());
    int dressed = 0;
    for (const engine::Ref<engine::Renderer>& renderer : ref->Renderers) {
      // Effects are sorted out first and must keep their own material; mesh and skinned mesh
      // renderers must wear the mech's.
      if (dynamic_cast<engine::ParticleSystemRenderer*>(renderer.Get()) != nullptr) {
        EXPECT_NE(renderer->SharedMaterial(), first->ActiveMaterial);
      } else if (dynamic_cast<engine::MeshRenderer*>(renderer.Get()) != nullptr ||
                 dynamic_cast<engine::SkinnedMeshRenderer*>(renderer.Get()) != nullptr) {
        EXPECT_EQ(renderer->SharedMaterial(), first->ActiveMaterial);
        ++dressed;
      }
    }
    // Without this a part with no mesh renderers would pass the loop unchecked.
    EXPECT_GT(dressed, 0);
  }
  // The renderers of a part are its own: a carrier never collects what is mounted on it.
  for (const engine::Ref<engine::Renderer>& renderer : first->GetCockpit()->Renderers) {
    // The cockpit is the telling part, since the backpack and three guns hang below it and their
    // renderers would turn up if the collection ran through them.
    EXPECT_EQ(renderer->Owner().GetComponentInParent<MechPart>(), first->GetCockpit());
  }
}

TEST_F(MechAssemblyTest, RebuildReplacesEveryPartAndRemovesThePlacesTheMechNoLongerHas) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  ASSERT_TRUE(Build(*mech, data));
  // These references do not keep the parts alive: they turn false once a part is destroyed, which
  // is what the check after the rebuild reads.
  std::vector<engine::Ref<MechPart>> before = mech->AllParts;

  // The mech already points to data, so emptying places here is enough for the next build to see
  // them gone.
  data.Backpack.reset();
  data.LGun.reset();
  data.TGun.reset();
  ASSERT_TRUE(Build(*mech, data));

  for (const engine::Ref<MechPart>& old : before) EXPECT_FALSE(old) << "the rebuild replaces every part";
  EXPECT_EQ(mech->GetBackpack(), nullptr);
  EXPECT_EQ(mech->GetGun(ESlot::L), nullptr);
  EXPECT_EQ(mech->GetGun(ESlot::T), nullptr);
  ASSERT_NE(mech->GetGun(ESlot::R), nullptr);
  std::vector<std::string> uids;
  for (const engine::Ref<MechPart>& part : mech->AllParts) uids.push_back(part->Data.UID);
  // The remaining parts keep the build order, with no gaps for the removed ones.
  EXPECT_EQ(uids, (std::vector<std::string>{"B_STOMPER", "C_CRATE", "G_BLASTER"}));
  // The backpack's 20 is gone from 170. The damage loses the left gun's -9 and the top gun's -5,
  // which leaves the right gun's -7.
  EXPECT_EQ(mech->GetStat("Stats", "HP"), 150.0f);
  EXPECT_EQ(mech->GetStat("Stats", "DMG"), -7.0f);
  EXPECT_EQ(Assets().LiveInstanceCount(), 4u);
  EXPECT_FALSE(tw_.Log().Contains("Unable to remove part!"));
}

TEST_F(MechAssemblyTest, CockpitSwapKeepsBackpackAndGunsAndWritesTheCallersMech) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  ASSERT_TRUE(Build(*mech, data));
  const engine::Ref<MechPart> oldCockpit(mech->GetCockpit());
  // The references are taken before the swap, so the comparisons below prove that the same objects
  // survive and not equal ones loaded again.
  const engine::Ref<MechPart> backpack(mech->GetBackpack());
  const engine::Ref<MechPart> top(mech->GetGun(ESlot::T));
  const engine::Ref<MechPart> right(mech->GetGun(ESlot::R));
  const engine::Ref<MechPart> left(mech->GetGun(ESlot::L));

  ASSERT_TRUE(Swap(*mech, VisualPart("C_DOME", EType::COCKPIT, "Cockpit_Dome_01", "HP", 70)));

  // The old cockpit is destroyed, so what hung on it must have been moved to the new one first or
  // it would have gone too.
  EXPECT_FALSE(oldCockpit);
  MechPart* cockpit = mech->GetCockpit();
  ASSERT_NE(cockpit, nullptr);
  EXPECT_EQ(cockpit->Data.UID, "C_DOME");
  EXPECT_EQ(mech->GetBackpack(), backpack.Get());
  EXPECT_EQ(mech->GetGun(ESlot::T), top.Get());
  EXPECT_EQ(mech->GetGun(ESlot::R), right.Get());
  EXPECT_EQ(mech->GetGun(ESlot::L), left.Get());
  // The children go to the points of the same name on the new cockpit.
  EXPECT_EQ(MountOf(*left), "C_DOME/LSlot");
  EXPECT_EQ(MountOf(*backpack), "C_DOME/BSlot");

  // The caller's own mech, not a copy, holds the new cockpit, and the stats follow it.
  ASSERT_EQ(mech->FMECH(), &data);
  ASSERT_TRUE(data.Cockpit.has_value());
  EXPECT_EQ(data.Cockpit->UID, "C_DOME");
  // The old cockpit's 50 gives way to 70: 170 - 50 + 70 = 190.
  EXPECT_EQ(mech->GetStat("Stats", "HP"), 190.0f);
  EXPECT_EQ(mech->AllParts.size(), 6u);
  EXPECT_EQ(Assets().LiveInstanceCount(), 7u);
}

TEST_F(MechAssemblyTest, GunSwapIntoASlotReplacesOnlyThatGunAndRecordsItByGunIndex) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  ASSERT_TRUE(Build(*mech, data));
  const engine::Ref<MechPart> right(mech->GetGun(ESlot::R));

  ASSERT_TRUE(Swap(*mech, VisualPart("G_LANCER", EType::GUN, "Gun_Laser_01", "DMG", -11), ESlot::L));

  EXPECT_EQ(mech->GetGun(ESlot::L)->Data.UID, "G_LANCER");
  // The same object as before, so the right gun was neither reloaded nor moved.
  EXPECT_EQ(mech->GetGun(ESlot::R), right.Get());
  ASSERT_TRUE(data.LGun.has_value());
  EXPECT_EQ(data.LGun->UID, "G_LANCER");
  EXPECT_EQ(data.RGun->UID, "G_BLASTER");
  // The left gun's -9 gives way to -11: -21 + 9 - 11 = -23.
  EXPECT_EQ(mech->GetStat("Stats", "DMG"), -23.0f);
}

TEST_F(MechAssemblyTest, FailedLoadsStillReportAndLeaveWhatIsMounted) {
  struct Case {
    const char* Name;
    const char* VisualID;
    bool Force;       // force the template load to fail
    bool NoMechPart;  // the template builds an object without a MechPart
  };
  // Three ways to end without a usable part: the load fails, the address is unknown, or the load
  // succeeds but the object has no MechPart. The last must also destroy the object it created,
  // which the instance count checks.
  const Case cases[] = {{"forced failure", "Cockpit_Dome_01", true, false},
                        {"unknown template", "Cockpit_Nowhere_99", false, false},
                        {"template without a part", "Cockpit_Hollow_01", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Mech* mech = SpawnMech();
    FMech data = qvtest::FullMech();
    ASSERT_TRUE(Build(*mech, data));
    const std::string address = Mech::GetPartAddress(EType::COCKPIT, c.VisualID);
    // Set after the build and for the new cockpit's address, so the mech is complete before
    // anything goes wrong.
    if (c.Force) Assets().ForceFailure(address, "disk on fire");
    if (c.NoMechPart) Assets().RegisterTemplate(address, [](engine::GameObject&) {});
    const engine::Ref<MechPart> cockpit(mech->GetCockpit());
    // Mechs from earlier cases are still alive, so the count is compared with this value and not
    // with a fixed number.
    const size_t instances = Assets().LiveInstanceCount();
    int reports = 0;
    mech->OnPartLoaded.Add(mech, "probe", [&](Mech*) { ++reports; });

    EXPECT_TRUE(Swap(*mech, VisualPart("C_NEW", EType::COCKPIT, c.VisualID))) << "the caller is not left waiting";

    // One report is raised even on failure, so code that waits for the event can go on.
    EXPECT_EQ(reports, 1);
    // The mounted cockpit stays, so it may not be removed before its replacement is known to be
    // usable.
    EXPECT_EQ(mech->GetCockpit(), cockpit.Get());
    EXPECT_EQ(data.Cockpit->UID, "C_CRATE");
    EXPECT_EQ(mech->AllParts.size(), 6u);
    EXPECT_EQ(Assets().LiveInstanceCount(), instances);
    // Each failure path has to release its load handle as well.
    EXPECT_EQ(Assets().LiveHandleCount(), 0u);
    Assets().ClearFailure(address);
    // The probe captures reports, a local of this iteration, while the mech lives on; left in
    // place it would hold a dangling reference.
    mech->OnPartLoaded.Remove(mech, "probe");
  }
}

TEST_F(MechAssemblyTest, MechWithoutBaseMountsNothingAndSaysWhy) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  // One missing base takes the rest down with it: the cockpit has nothing to hang on, and so the
  // backpack and the three guns have no cockpit, which makes five errors.
  data.Base.reset();
  ASSERT_TRUE(Build(*mech, data));
  EXPECT_EQ(tw_.Log().Count("Unable to add cokcpit without shoulders!", engine::LogLevel::Error), 1);
  EXPECT_EQ(tw_.Log().Count("Unable to add backpack! There is not cockpit.", engine::LogLevel::Error), 1);
  EXPECT_EQ(tw_.Log().Count("Unable to add gun! There is not cockpit.", engine::LogLevel::Error), 3);
  EXPECT_EQ(mech->Base.Get(), nullptr);
  // The lookup finds no cockpit although the list below still counts it, so the getters cannot be
  // replaced by a search through AllParts.
  EXPECT_EQ(mech->GetCockpit(), nullptr);
  // Left unmounted, the parts still join the list and the mech, as the rest of the mount runs.
  EXPECT_EQ(mech->AllParts.size(), 5u);
}

TEST_F(MechAssemblyTest, RemovingAPartEmptiesItsPlaceAndDropsItsStatsBonusIncluded) {
  // Declared before the scope object that refers to it, so it is destroyed after it.
  BonusRegistry bonus;
  Davud::ScopedMechRegistry installed(bonus);
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  ASSERT_TRUE(Build(*mech, data));
  // Six parts at 10 each add 60 to their own 170.
  ASSERT_EQ(mech->GetStat("Stats", "HP"), 170.0f + 60.0f);

  struct Step {
    EType Type;
    // The gun index is -1 for left, 0 for top and 1 for right.
    int GunIndex;
    float HpAfter;
    float DmgAfter;
  };
  // Each removal takes the part's own stats and its bonus of 10. For the backpack that is 20 + 10,
  // from 230 to 200; for the left gun the HP falls by the bonus alone and the damage goes from -21
  // to -12. The steps build on one another, so their order counts.
  const Step steps[] = {{EType::BACKPACK, 0, 150.0f + 50.0f, -21.0f},
                        {EType::GUN, -1, 150.0f + 40.0f, -12.0f},
                        {EType::GUN, 7, 150.0f + 40.0f, -12.0f},      // no such gun place: nothing
                        {EType::COCKPIT, 0, 150.0f + 40.0f, -12.0f},  // only backpacks and guns go
                        {EType::GUN, 0, 150.0f + 30.0f, -7.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(static_cast<int>(s.Type) * 10 + s.GunIndex);
    mech->DestroyPart(s.Type, s.GunIndex);
    // Checked before the next frame, so the sums must drop at once and not when the object is
    // finally destroyed.
    EXPECT_EQ(mech->GetStat("Stats", "HP"), s.HpAfter);
    EXPECT_EQ(mech->GetStat("Stats", "DMG"), s.DmgAfter);
    tw_.Step();
  }
  EXPECT_FALSE(data.Backpack.has_value());
  EXPECT_FALSE(data.LGun.has_value());
  EXPECT_FALSE(data.TGun.has_value());
  EXPECT_TRUE(data.Cockpit.has_value());
  EXPECT_EQ(mech->GetBackpack(), nullptr);
  EXPECT_EQ(mech->GetGun(ESlot::T), nullptr);
  // The base, the cockpit and the right gun are left.
  EXPECT_EQ(mech->AllParts.size(), 3u);
  EXPECT_EQ(Assets().LiveInstanceCount(), 4u);
}

TEST_F(MechAssemblyTest, SwitchGunsExchangesMountPointsAndReportsMissingGuns) {
  struct Case {
    const char* Name;
    bool HasRight;
    int Gun1;
    int Gun2;
    const char* LeftAfter;   // UID in L afterwards, "" for none
    const char* RightAfter;  // UID in R afterwards
    int MountErrors;
    int IndexErrors;
  };
  // With one gun missing, the other still moves to the far side and the empty half of the exchange
  // logs one error. An index out of range logs a single error and moves neither gun.
  const Case cases[] = {{"both guns", true, -1, 1, "G_BLASTER", "G_SCATTERGUN", 0, 0},
                        {"only the left", false, -1, 1, "", "G_SCATTERGUN", 1, 0},
                        {"index out of range", true, 0, 5, "G_SCATTERGUN", "G_BLASTER", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The log is shared by the cases, so it is emptied before each one counts its errors.
    tw_.Log().Clear();
    Mech* mech = SpawnMech();
    FMech data = qvtest::FullMech();
    if (!c.HasRight) data.RGun.reset();
    ASSERT_TRUE(Build(*mech, data));

    mech->SwitchGuns(c.Gun1, c.Gun2);

    const auto uidAt = [&](ESlot slot) {
      MechPart* gun = mech->GetGun(slot);
      // An empty place gives an empty string, so a missing gun can be compared like any UID.
      return gun != nullptr ? gun->Data.UID : std::string();
    };
    EXPECT_EQ(uidAt(ESlot::L), c.LeftAfter);
    EXPECT_EQ(uidAt(ESlot::R), c.RightAfter);
    // The top gun is in neither exchange and must stay where it is.
    EXPECT_EQ(uidAt(ESlot::T), "G_RATTLER");
    EXPECT_EQ(tw_.Log().Count("Error on mounting a gun!"), c.MountErrors);
    EXPECT_EQ(tw_.Log().Count("Something's wrong!"), c.IndexErrors);
    EXPECT_EQ(data.LGun->UID, "G_SCATTERGUN") << "the visual alone moves; the caller updates the mech";
  }
}

TEST_F(MechAssemblyTest, WardrobeHighlightPicksPartsByKindAndGunIndex) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  ASSERT_TRUE(Build(*mech, data));
  struct Case {
    EType Kind;
    int GunSlot;
    bool All;
    std::vector<std::string> Lit;
  };
  // The gun slot matters for the kind GUN alone, and the last flag lights the whole mech whatever
  // the kind. The lists follow the build order, because the lit parts are gathered from AllParts.
  const Case cases[] = {
      {EType::GUN, 0, false, {"G_RATTLER"}},
      {EType::GUN, -1, false, {"G_SCATTERGUN"}},
      {EType::COCKPIT, 0, false, {"C_CRATE"}},
      {EType::BASE, 1, true, {"B_STOMPER", "C_CRATE", "P_FUEL_TANK", "G_RATTLER", "G_BLASTER", "G_SCATTERGUN"}}};
  for (const Case& c : cases) {
    mech->SwitchSelectedMaterial(c.Kind, c.GunSlot, c.All);
    std::vector<std::string> lit;
    for (const engine::Ref<MechPart>& part : mech->AllParts) {
      const bool outlined = part->Owner().GetComponent<engine::Outline>()->Enabled();
      const bool active = part->Renderers.front()->SharedMaterial() == mech->ActiveMaterial;
      // Outline and material have to change together; a part with one and not the other would look
      // half selected.
      EXPECT_EQ(outlined, active) << part->Data.UID;
      EXPECT_TRUE(active || part->Renderers.front()->SharedMaterial() == mech->InactiveMaterial);
      if (active) lit.push_back(part->Data.UID);
    }
    EXPECT_EQ(lit, c.Lit);
  }
  // The last case left each outline on, so this call has something to switch off on every part.
  mech->ToggleOutline(false);
  for (const engine::Ref<MechPart>& part : mech->AllParts) {
    EXPECT_FALSE(part->Owner().GetComponent<engine::Outline>()->Enabled());
  }
  mech->SetMaterial(std::shared_ptr<engine::Material>());
  EXPECT_EQ(tw_.Log().Count("Error! Trying to set null amterial!", engine::LogLevel::Error), 1);
}

TEST_F(MechAssemblyTest, UpgradePunchSwingsThePartsRenderersAndSettlesBack) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  ASSERT_TRUE(Build(*mech, data));
  MechPart* cockpit = mech->GetCockpit();
  // The punch works on the transforms of the renderers, so the first renderer's scale is watched.
  // What is mounted on the cockpit hangs on the part and is not meant to swing along.
  engine::Transform& model = cockpit->Renderers.front()->GetTransform();
  // Copied by value, since the transform's own scale changes during the punch.
  const glm::vec3 rest = model.LocalScale();

  cockpit->DoPunchScale(0.2f, 0.5f);
  // A tenth of the way through the half second, when the swing must be visible.
  tw_.AdvanceSeconds(0.05);
  EXPECT_GT(glm::length(model.LocalScale() - rest), 1e-3f);
  EXPECT_EQ(cockpit->Owner().GetTransform().LocalScale(), glm::vec3(1.0f)) << "the part itself is not punched";
  // Now 0.55 s have passed, more than the punch lasts, and the scale must be back without a
  // leftover that repeated punches would add up.
  tw_.AdvanceSeconds(0.5);
  EXPECT_LT(glm::length(model.LocalScale() - rest), 1e-5f);
}

TEST_F(MechAssemblyTest, RepeatedSwapsAndRebuildsHoldNoMoreAssetsThanTheFirstBuild) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  ASSERT_TRUE(Build(*mech, data));
  // The baseline is taken after a full build, so later growth can come only from swaps, skins and
  // rebuilds.
  const size_t handles = Assets().LiveHandleCount();
  const size_t cached = Assets().CachedAssetCount();
  const size_t instances = Assets().LiveInstanceCount();
  EXPECT_EQ(handles, 0u);

  // The cockpit goes to another one and back within a round. Each swap also writes into data, so
  // the rebuild at the end of a round builds the swapped parts and not the original ones.
  const Davud::FMechPart swaps[] = {
      VisualPart("C_DOME", EType::COCKPIT, "Cockpit_Dome_01"), VisualPart("C_CRATE", EType::COCKPIT, "Cockpit_Box_01"),
      VisualPart("G_LANCER", EType::GUN, "Gun_Laser_01"), VisualPart("P_RADAR", EType::BACKPACK, "Backpack_Radar_01"),
      VisualPart("B_ROLLER", EType::BASE, "Base_Wheels_01")};
  const ESlot gunSlots[] = {ESlot::L, ESlot::T, ESlot::R};
  for (int round = 0; round < 6; ++round) {
    for (const Davud::FMechPart& part : swaps) {
      // Over six rounds the gun goes into each of the three slots twice; the other kinds need no
      // slot.
      ASSERT_TRUE(Swap(*mech, part, part.Type == EType::GUN ? gunSlots[round % 3] : ESlot::NONE));
    }
    // Six rounds pair both skins with both values of the flag. The rebuild follows directly, so a
    // skin request may still be open when it starts.
    mech->SetActiveSkinAsync(round % 2 == 0 ? "T_Davud_Jungle" : "T_Davud_Honey", round % 3 == 0);
    ASSERT_TRUE(Build(*mech, data));
    EXPECT_EQ(Assets().LiveHandleCount(), handles) << "round " << round;
    // Other templates have been loaded since the first build, so an equal count means that those
    // no longer in use have left the cache.
    EXPECT_EQ(Assets().CachedAssetCount(), cached) << "round " << round;
    EXPECT_EQ(Assets().LiveInstanceCount(), instances) << "round " << round;
    EXPECT_EQ(mech->AllParts.size(), 6u);
    EXPECT_EQ(Assets().PendingCount(), 0u);
  }
}

TEST_F(MechAssemblyTest, VisualDestroyedMidBuildReleasesItsLoadAndFreesTheWaitingCaller) {
  Mech* mech = SpawnMech();
  FMech data = qvtest::FullMech();
  mech->SetFMECH(&data);
  // Slows the cockpit's load so that the build can be caught waiting for it.
  Assets().SetLatency(Mech::GetPartAddress(EType::COCKPIT, "Cockpit_Box_01"), {8, 0.0f});
  driver_->Run(mech->ConstructCoroutine());
  // The base is mounted and one load is open, which is the middle of the build. The limit of 20
  // frames turns a hang into a failure.
  ASSERT_TRUE(tw_.StepUntil([&] { return Assets().PendingCount() == 1 && mech->Base; }, 20));
  ASSERT_EQ(Assets().LiveHandleCount(), 1u);

  // The visual goes away while its own build is waiting. The driver that runs the build must still
  // reach its end, or its caller would wait for good.
  engine::Destroy(&mech->Owner());
  EXPECT_TRUE(tw_.StepUntil([&] { return driver_->Done; }, 20));
  EXPECT_EQ(Assets().LiveHandleCount(), 0u);
  EXPECT_EQ(Assets().PendingCount(), 0u);
  // The base already mounted goes with the visual, and the late cockpit must not appear after it.
  EXPECT_EQ(Assets().LiveInstanceCount(), 0u);
}

TEST_F(MechAssemblyTest, ConstructionWithoutAMechWarnsAndEnds) {
  Mech* mech = SpawnMech();
  // No mech data was set, so the construction has to end by itself within two frames and not wait
  // for data.
  EXPECT_TRUE(RunToEnd(mech->ConstructCoroutine(), 2));
  EXPECT_TRUE(tw_.Log().Contains("nothing to build"));
  EXPECT_TRUE(mech->AllParts.empty());
}

}  // namespace
