// The part templates: one for every VisualID of the shipped catalogue, each with the mount points,
// renderers and named pieces its kind is looked up by.
#include "game/core/templates/MechPartTemplates.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/catalog/CatalogTestSupport.h"
#include "game/core/mechvisual/BuggyWheelRotation.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "game/core/mechvisual/MechVisualTestSupport.h"

namespace {

using Davud::Mech;
using Davud::MechPart;
using QV::EBaseLocomotion;
using QV::MechPartTemplateEntry;
using qvtest::ESlot;
using qvtest::EType;

class MechPartTemplatesTest : public qvtest::MechVisualTest {};

// Goes from catalogue to templates: each part's Type and VisualID give an address, and the
// registry the fixture filled must know that address. A part added to the catalogue without a row
// in the template table fails here with its UID.
TEST_F(MechPartTemplatesTest, EveryPartOfTheShippedCatalogueHasATemplate) {
  // The load is asserted before anything else because the lists below are reached through its
  // Parts pointer.
  qvtest::ShippedCatalog shipped(tw_);
  ASSERT_TRUE(shipped.Parts) << qvtest::WarningsOf(tw_.Log());
  int checked = 0;
  for (const auto* list :
       {&shipped.Parts->Bases, &shipped.Parts->Cockpits, &shipped.Parts->Guns, &shipped.Parts->Backpacks}) {
    for (const Davud::FMechPart& part : *list) {
      EXPECT_TRUE(Assets().HasTemplate(Mech::GetPartAddress(part.Type, part.VisualID)))
          << part.UID << " wants " << Mech::GetPartAddress(part.Type, part.VisualID);
      ++checked;
    }
  }
  // Four empty lists would pass the loop without a single check, so at least one part must have
  // been seen.
  EXPECT_GT(checked, 0);
}

TEST_F(MechPartTemplatesTest, TableNamesEachAddressOnceAndRegistersAll) {
  std::set<std::string> addresses;
  for (const MechPartTemplateEntry& entry : QV::MechPartTemplateTable()) {
    // Two rows with the same kind and VisualID give the same address, and the set's insert then
    // returns false in second.
    EXPECT_TRUE(addresses.insert(Mech::GetPartAddress(entry.Kind, entry.VisualID)).second) << entry.VisualID;
    // The equality works in both directions: a base without a locomotion fails, and so does a
    // cockpit, gun or backpack that has one.
    EXPECT_EQ(entry.Kind == EType::BASE, entry.Locomotion != EBaseLocomotion::NONE) << entry.VisualID;
  }
  // The fixture's constructor has already registered the table once, so this second call must
  // report the full number of addresses again, not just newly added ones.
  EXPECT_EQ(QV::RegisterMechPartTemplates(Assets()), static_cast<int>(addresses.size()));
}

// Builds an instance from each row and checks it in two stages: first what all kinds share, then
// what the row's own kind needs.
TEST_F(MechPartTemplatesTest, EachTemplateBuildsThePiecesItsKindIsLookedUpBy) {
  for (const MechPartTemplateEntry& entry : QV::MechPartTemplateTable()) {
    SCOPED_TRACE(entry.VisualID);
    engine::GameObject* root = Assets().Instantiate(Mech::GetPartAddress(entry.Kind, entry.VisualID));
    ASSERT_NE(root, nullptr);
    const MechPart* part = root->GetComponent<MechPart>();
    ASSERT_NE(part, nullptr);
    ASSERT_NE(root->GetComponent<engine::Outline>(), nullptr);
    // The outline must be present but switched off on a fresh instance.
    EXPECT_FALSE(root->GetComponent<engine::Outline>()->Enabled());

    // Renderers may also hold other renderer types, so the plain and skinned mesh renderers are
    // counted apart, and a template with neither fails.
    int dressable = 0;
    for (const engine::Ref<engine::Renderer>& renderer : part->Renderers) {
      ASSERT_TRUE(renderer);
      EXPECT_NE(renderer->SharedMaterial(), nullptr);
      if (dynamic_cast<engine::MeshRenderer*>(renderer.Get()) != nullptr ||
          dynamic_cast<engine::SkinnedMeshRenderer*>(renderer.Get()) != nullptr) {
        ++dressable;
      }
    }
    EXPECT_GT(dressable, 0);
    ASSERT_NE(root->FindChild("Model"), nullptr);

    switch (entry.Kind) {
      case EType::BASE: {
        EXPECT_EQ(part->ParentSlot, ESlot::NONE);
        EXPECT_EQ(part->GetSlot(ESlot::T), root->FindChild("TSlot"));
        // Only wheels and tracks have a trail. A walker or hover base must leave BSlot empty,
        // which the next comparison enforces as strictly as its presence on the other two.
        const bool trails = entry.Locomotion == EBaseLocomotion::WHEELS || entry.Locomotion == EBaseLocomotion::TRACKS;
        EXPECT_EQ(part->BSlot.Get() != nullptr, trails);
        if (trails) {
          EXPECT_NE(part->BSlot->GetComponent<engine::TrailRenderer>(), nullptr);
          EXPECT_FALSE(part->BSlot->ActiveSelf()) << "the battle switches the trails on";
        }
        const engine::Animator* animator = root->GetComponent<engine::Animator>();
        // Again a two-way check: a walker without an animator fails, and so does any other base
        // that has one.
        EXPECT_EQ(animator != nullptr, entry.Locomotion == EBaseLocomotion::WALKER);
        if (animator != nullptr) {
          EXPECT_TRUE(animator->HasParameter("bMoving"));
        }
        EXPECT_EQ(root->GetComponent<Davud::BuggyWheelRotation>() != nullptr,
                  entry.Locomotion == EBaseLocomotion::WHEELS);
        EXPECT_EQ(root->FindChild("Thruster") != nullptr, entry.Locomotion == EBaseLocomotion::HOVER);
        break;
      }
      case EType::COCKPIT:
        // A cockpit hangs in the base's T slot and itself carries the four slots the remaining
        // parts attach to.
        EXPECT_EQ(part->ParentSlot, ESlot::T);
        for (const ESlot slot : {ESlot::T, ESlot::B, ESlot::L, ESlot::R}) {
          EXPECT_NE(part->GetSlot(slot), nullptr) << static_cast<int>(slot);
        }
        break;
      case EType::BACKPACK: EXPECT_EQ(part->ParentSlot, ESlot::B); break;
      case EType::GUN: {
        EXPECT_EQ(part->ParentSlot, ESlot::T);
        ASSERT_NE(root->FindChild("Muzzle"), nullptr);
        // The lookup takes a path from the root and must find the flash even though that object
        // starts inactive.
        const engine::GameObject* flash = root->FindChild("Muzzle/MuzzleVFX");
        ASSERT_NE(flash, nullptr);
        EXPECT_FALSE(flash->ActiveSelf());
        EXPECT_NE(flash->GetComponent<engine::ParticleSystem>(), nullptr);
        EXPECT_NE(root->FindChild("IdleVFX"), nullptr);
        break;
      }
      // The table should hold no row of this kind, so reaching the case is itself the failure.
      case EType::OTHER: ADD_FAILURE() << "no template is of kind OTHER"; break;
    }
    Assets().ReleaseInstance(root);
  }
  // The count is read one frame after the last release, when all instances built in the loop must
  // be gone.
  tw_.Step();
  EXPECT_EQ(Assets().LiveInstanceCount(), 0u);
}

TEST_F(MechPartTemplatesTest, AddressesFollowTheKindsFolders) {
  struct Case {
    EType Kind;
    const char* Address;
  };
  // OTHER has no folder of its own: it resolves to the same Bases path as BASE.
  const Case cases[] = {{EType::BASE, "Assets/QV/DAVUD/Prefabs/MechParts/Bases/X.prefab"},
                        {EType::OTHER, "Assets/QV/DAVUD/Prefabs/MechParts/Bases/X.prefab"},
                        {EType::COCKPIT, "Assets/QV/DAVUD/Prefabs/MechParts/Cockpits/X.prefab"},
                        {EType::BACKPACK, "Assets/QV/DAVUD/Prefabs/MechParts/Backpacks/X.prefab"},
                        {EType::GUN, "Assets/QV/DAVUD/Prefabs/MechParts/Guns/X.prefab"}};
  for (const Case& c : cases) EXPECT_EQ(Mech::GetPartAddress(c.Kind, "X"), c.Address);
  EXPECT_EQ(Mech::GetSkinAddress("T_A", false), "Assets/QV/DAVUD/ART/DavudSkins/T_A.jpg");
  // The low-resolution file differs only by the _Low suffix before the extension, so T_A becomes
  // T_A_Low.jpg in the same folder.
  EXPECT_EQ(Mech::GetSkinAddress("T_A", true), "Assets/QV/DAVUD/ART/DavudSkins/T_A_Low.jpg");
}

}  // namespace
