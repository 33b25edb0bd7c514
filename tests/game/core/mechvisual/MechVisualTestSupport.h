#pragma once
// A fresh world with the part templates and the mech-visual template registered, a hand-made mech
// whose parts use real VisualIDs, and a driver component that awaits a visual's routines the way
// the battle and the lobby do (from a routine of their own).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/core/mech/FMech.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "game/core/templates/MechPartTemplates.h"
#include "game/core/templates/MechVisualTemplate.h"
#include "support/TestWorld.h"

namespace qvtest {

using EType = Davud::FMechPart::EType;
using ERarity = Davud::FMechPart::ERarity;
using ESlot = Davud::EMechSlot;

/// A part with a real VisualID and one own stat (`stat` of `amount`).
inline Davud::FMechPart VisualPart(std::string uid, EType type, std::string visualId, std::string stat = "HP",
                                   int amount = 0, ERarity rarity = ERarity::COMMON) {
  Davud::FMechPart part;
  part.UID = std::move(uid);
  part.Type = type;
  part.Rarity = rarity;
  part.VisualID = std::move(visualId);
  part.Stats.emplace_back("Stats", std::move(stat), amount);
  return part;
}

/// Six places filled; HP 100 + 50 + 20 from base, cockpit, backpack; DMG -5, -7, -9 from the
/// top, right and left guns.
inline Davud::FMech FullMech() {
  Davud::FMech mech;
  mech.Base = VisualPart("B_STOMPER", EType::BASE, "Base_Walker_01", "HP", 100);
  mech.Cockpit = VisualPart("C_CRATE", EType::COCKPIT, "Cockpit_Box_01", "HP", 50);
  mech.Backpack = VisualPart("P_FUEL_TANK", EType::BACKPACK, "Backpack_Tank_01", "HP", 20);
  mech.TGun = VisualPart("G_RATTLER", EType::GUN, "Gun_MachineGun_01", "DMG", -5);
  mech.RGun = VisualPart("G_BLASTER", EType::GUN, "Gun_Blaster_01", "DMG", -7);
  mech.LGun = VisualPart("G_SCATTERGUN", EType::GUN, "Gun_Shotgun_01", "DMG", -9);
  mech.ActiveSkin = "T_Davud_Honey";
  return mech;
}

/// Awaits one routine at a time from a routine of its own and notes when it has ended.
class RoutineDriver : public engine::Component {
 public:
  bool Done = true;
  void Run(engine::Routine routine) {
    Done = false;
    StartRoutine(Await(std::move(routine)));
  }

 private:
  engine::Routine Await(engine::Routine routine) {
    co_await routine;
    Done = true;
  }
};

class MechVisualTest : public ::testing::Test {
 protected:
  MechVisualTest() {
    Assets().SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::RegisterMechPartTemplates(Assets());
    QV::RegisterMechVisualTemplate(Assets());
    driver_ = engine::GameObject::Create("Driver")->AddComponent<RoutineDriver>();
  }

  engine::AssetRegistry& Assets() { return engine::AssetRegistry::Of(tw_.World()); }

  /// A mech visual from its template, ready to use.
  Davud::Mech* SpawnMech() {
    auto handle = Assets().InstantiateAsync(QV::kMechVisualAddress);
    EXPECT_TRUE(tw_.StepUntil([&] { return handle.IsDone(); }, 10));
    engine::GameObject* root = handle.Result();
    return root != nullptr ? root->GetComponent<Davud::Mech>() : nullptr;
  }

  /// Awaits `routine` from the driver and steps until it has ended; false when it did not.
  bool RunToEnd(engine::Routine routine, int maxFrames = 300) {
    driver_->Run(std::move(routine));
    return tw_.StepUntil([&] { return driver_->Done; }, maxFrames);
  }

  /// Shows `data` and builds it; then one more frame so destroyed parts are gone.
  bool Build(Davud::Mech& mech, Davud::FMech& data) {
    mech.SetFMECH(&data);
    const bool ended = RunToEnd(mech.ConstructCoroutine());
    tw_.Step();
    return ended;
  }

  /// Swaps one part in and steps one more frame.
  bool Swap(Davud::Mech& mech, const Davud::FMechPart& part, ESlot slot = ESlot::NONE) {
    const bool ended = RunToEnd(mech.LoadPart(part, slot, true));
    tw_.Step();
    return ended;
  }

  TestWorld tw_;
  RoutineDriver* driver_ = nullptr;
};

}  // namespace qvtest
