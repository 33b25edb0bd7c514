/*
 * Checks how a pawn in battle wears a mech assembled from parts: its walk, its aim, its gun, its
 * wheel trails, and what happens to it at death and revive. MechPawnRig spawns an armed pawn and
 * runs the routine that builds the mech and dresses it; the tests then act through the pawn's
 * controller, movement and fire power, let the world run, and read the mech's transforms, flags
 * and animator. Building takes frames, so the parts can be read only once that routine has got far
 * enough. Several tests build a second mech with no pawn, to see what its visuals do alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/screen/TweenExplosion.h"
#include "game/combat/visuals/CombatMechVisuals.h"
#include "game/combat/visuals/CombatPawnVisual.h"
#include "game/combat/visuals/GunVisual.h"
#include "game/combat/visuals/VFXHeroSteps.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/BuggyWheelRotation.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "support/CaseName.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using EType = Davud::FMechPart::EType;
using ESlot = Davud::EMechSlot;
using qvtest::MakeGun;
using qvtest::MakeProjectile;
using qvtest::Shot;

// Fills in just the three fields these tests need; the visual ID names the look to build, and the
// rest of the part keeps its defaults.
Davud::FMechPart Part(const char* uid, EType type, const char* visual) {
  Davud::FMechPart part;
  part.UID = uid;
  part.Type = type;
  part.VisualID = visual;
  return part;
}

// Only the base varies between tests, as it decides on legs, wheels or tracks. The single gun goes
// into TGun, which the tests reach through slot T.
std::shared_ptr<Davud::FMech> MechData(const char* base) {
  auto data = std::make_shared<Davud::FMech>();
  data->Base = Part("B_TEST", EType::BASE, base);
  data->Cockpit = Part("C_TEST", EType::COCKPIT, "Cockpit_Box_01");
  data->Backpack = Part("P_TEST", EType::BACKPACK, "Backpack_Tank_01");
  data->TGun = Part("G_TEST", EType::GUN, "Gun_Blaster_01");
  return data;
}

/// One armed pawn (UID 1) wearing a mech built from its parts, dressed for battle.
struct MechPawnRig {
  // The projectile's UID "B" is the one the gun's Shot("B") refers to.
  qvtest::CombatRig rig{{MakeProjectile("B", -5, 20, 10)}};
  QV::CombatPawn* Pawn = nullptr;
  Davud::Mech* Mech = nullptr;
  QV::CombatPawnVisual* Visual = nullptr;

  // Sets up in a fixed order: the mech content is registered before a mech is created, and the
  // pawn exists before the mech is hung under it. A test that must see the pawn disabled soon
  // passes a short disableDelay.
  explicit MechPawnRig(const char* base = "Base_Walker_01", float disableDelay = 1.0f) {
    QV::CombatMechVisuals::Register(engine::AssetRegistry::Of(rig.tw.World()));
    Pawn = rig.Spawn(1, 1, {0.0f, 0.0f, 0.0f}, {MakeGun("G", 0.5f, {Shot("B")})});
    Pawn->DisableAfterDeathDelay = disableDelay;
    Pawn->Controller->StopAllRoutines();  // the test aims
    Mech = QV::CombatMechVisuals::Create(&Pawn->Owner(), MechData(base));
    Mech->StartRoutine(QV::CombatMechVisuals::ConstructAndDress(Pawn, Mech));
    // Waits until dressing has given the pawn its visual, up to a limit of 120. The result is not
    // checked here, so if the build fails Visual stays null; the first test asserts on that.
    rig.tw.StepUntil([this] { return static_cast<bool>(Pawn->MyVisual); }, 120);
    Visual = Pawn->MyVisual.Get();
    rig.tw.Step();
  }

  // The animator sits on the base part and not on the mech's root, so the base must be built
  // before this is called.
  engine::Animator* Animator() const { return Mech->Base->Owner().GetComponent<engine::Animator>(); }
  // Drains the health and then reports the death directly, so its effects can be checked at once
  // without stepping the world.
  void Kill() {
    Pawn->Health->DeltaHP(-100000, 9);
    Pawn->Controller->HandlePawnDeath();
  }
  // The parts that are thrown off at death; the base is left out because it stays in place. The
  // cockpit comes first, and a test relies on that by reading parts[0].
  std::vector<Davud::MechPart*> Mounted() const {
    return {Mech->GetCockpit(), Mech->GetBackpack(), Mech->GetGun(ESlot::T)};
  }
};

TEST(CombatMechVisualsTest, APawnShowsItsMechStandingUpAlongItsHeading) {
  MechPawnRig m;
  ASSERT_NE(m.Visual, nullptr) << "the mech was built and dressed";
  ASSERT_TRUE(m.Mech->Base);
  ASSERT_NE(m.Mech->GetCockpit(), nullptr);
  EXPECT_EQ(m.Pawn->MyMech.Get(), m.Mech);
  EXPECT_EQ(m.Mech->Owner().Parent(), &m.Pawn->Owner()) << "hangs under the pawn";
  EXPECT_FALSE(m.Pawn->Owner().FindChild("Body")->ActiveSelf()) << "the plain body gives way to the mech";
  const glm::vec3 pawnAt = m.Pawn->GetTransform().Position();
  const glm::vec3 cockpit = m.Mech->GetCockpit()->GetTransform().Position();
  // The camera side of the battle plane is -z, so a part standing higher on the mech has a smaller
  // z.
  EXPECT_LT(cockpit.z, pawnAt.z - 0.3f) << "the cockpit stands above the base, toward the camera";
  const glm::vec3 muzzle = m.Mech->GetGun(ESlot::T)->Owner().FindChild("Muzzle")->GetTransform().Position();
  EXPECT_GT(muzzle.y, pawnAt.y + 0.2f) << "the gun points along the pawn's heading (+y)";
  EXPECT_LT(std::fabs(muzzle.x - pawnAt.x), 0.2f);
  // Dropping z measures the reach in the battle plane only, leaving out how high the gun is
  // mounted.
  const float extent = glm::length(glm::vec2(muzzle - pawnAt));
  EXPECT_LT(extent, 1.6f) << "scaled to the pawn";
}

TEST(CombatMechVisualsTest, APawnMadeWithABuiltBattleMechWearsItAndTakesItsHitPoints) {
  qvtest::CombatRig rig{{MakeProjectile("B", -5, 20, 10)}};
  QV::CombatMechVisuals::Register(engine::AssetRegistry::Of(rig.tw.World()));
  // Created with no pawn, the opposite order to MechPawnRig: here the mech is fully built first
  // and handed to the factory in the setup.
  Davud::Mech* mech = QV::CombatMechVisuals::Create(nullptr, MechData("Base_Wheels_01"));
  ASSERT_NE(mech, nullptr);
  mech->StartRoutine(mech->ConstructCoroutine());
  ASSERT_TRUE(rig.tw.StepUntil([mech] { return mech->GetGun(ESlot::T) != nullptr; }, 120));
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<QV::CombatPawnController>();
  // The pawn comes from the factory and not from rig.Spawn, so this test makes the controller and
  // the pool itself, before the spawn.
  rig.MakePool();
  QV::PawnSetup setup;
  setup.Player.UID = 3;
  setup.Guns = {MakeGun("G", 0.5f, {Shot("B")})};
  setup.Mech = mech;
  // A marker value: if the pawn ended up with 7, the setup's number would have won over the mech's
  // own hit points.
  setup.MaxHP = 7;
  QV::CombatPawn* pawn = QV::CombatPawnFactory::Spawn(setup, *controller);
  ASSERT_NE(pawn, nullptr);
  EXPECT_EQ(mech->Owner().Parent(), &pawn->Owner());
  EXPECT_EQ(pawn->MyVisual.Get(), mech->Owner().GetComponent<QV::CombatPawnVisual>());
  EXPECT_EQ(pawn->MyVisual->MyPawn.Get(), pawn);
  EXPECT_FALSE(pawn->Owner().FindChild("Body")->ActiveSelf());
  EXPECT_EQ(pawn->FirePower->GetGunByIndex(0)->MuzzlePoint.Get(), mech->GetGun(ESlot::T)->Owner().FindChild("Muzzle"));
  EXPECT_NE(pawn->Health->MaxHP, 7) << "a mech's own hit points count (44 when it has none)";
}

TEST(CombatPawnVisualTest, TheBaseWalksWhileThePawnMovesAndStopsOnce) {
  MechPawnRig m;
  engine::Animator* animator = m.Animator();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->IsInState("Idle"));
  m.Pawn->MoveComp->Move({0.0f, 1.0f});
  m.rig.tw.StepFrames(3);
  EXPECT_TRUE(animator->GetBool("bMoving"));
  EXPECT_TRUE(animator->IsInState("Walk"));
  m.Pawn->MoveComp->Move({0.0f, 0.0f});
  m.rig.tw.StepFrames(3);
  EXPECT_FALSE(animator->GetBool("bMoving"));
  EXPECT_TRUE(animator->IsInState("Idle"));
  // Written on the change only: a value set meanwhile by someone else stays until the next change.
  animator->SetBool("bMoving", true);
  // The pawn stands still during these frames, so a visual that copied the movement into the
  // animator each frame would turn the flag off again.
  m.rig.tw.StepFrames(3);
  EXPECT_TRUE(animator->GetBool("bMoving"));
}

TEST(CombatPawnVisualTest, APawnRevivedWhileMovingWalks) {
  MechPawnRig m("Base_Walker_01", 0.2f);
  engine::Animator* animator = m.Animator();
  // A player holding the stick through death and revive.
  auto hold = [&] { m.Pawn->MoveComp->Move({1.0f, 0.0f}); };
  // The flag is written on a change only, so a pawn that moves both before its death and after its
  // revive is the case where a remembered old value could leave it sliding in Idle.
  hold();
  m.rig.tw.StepFrames(3);
  ASSERT_TRUE(animator->IsInState("Walk"));
  m.Kill();
  // The stick is held on each frame, dead or alive. The thirty frames have to outlast the 0.2 s
  // delay, which the assertion after the loop confirms.
  for (int i = 0; i < 30; ++i) {
    hold();
    m.rig.tw.Step();
  }
  ASSERT_FALSE(m.Pawn->Owner().ActiveSelf()) << "disabled after its delay";
  m.Pawn->Controller->Revive();
  for (int i = 0; i < 3; ++i) {
    hold();
    m.rig.tw.Step();
  }
  EXPECT_TRUE(m.Pawn->MoveComp->Moving);
  EXPECT_TRUE(animator->GetBool("bMoving"));
  EXPECT_TRUE(animator->IsInState("Walk"));
}

TEST(CombatPawnVisualTest, PartsThrownOffAtDeathLandBeforeTheDisableAndComeBackAtRevive) {
  // The disable delay of 1.0 s is just longer than the 0.9 s flight, which leaves a short window
  // where the parts have landed and the pawn is still active.
  MechPawnRig m("Base_Walker_01", 1.0f);
  const std::vector<Davud::MechPart*> parts = m.Mounted();
  for (auto* part : parts) ASSERT_NE(part, nullptr);
  const glm::vec3 baseAt = m.Mech->Base->GetTransform().Position();
  auto* explosion = m.Mech->Owner().GetComponent<QV::TweenExplosion>();
  m.Kill();
  ASSERT_EQ(explosion->ExplInfos.size(), parts.size());
  for (const auto& info : explosion->ExplInfos) {
    EXPECT_FLOAT_EQ(info.Radius, 7.0f);
    EXPECT_FLOAT_EQ(info.Height, -7.0f);
    EXPECT_FLOAT_EQ(info.Time, 0.9f);
    // The random part of the throw: the rotation's length is bounded, not its exact value, with a
    // little slack for rounding.
    EXPECT_LE(glm::length(info.DeltaRotation), 720.0f + 1e-3f);
  }
  // Counts parts whose outline is switched on, skipping empty entries. After the revive the count
  // must equal the size of AllParts, so by then there may be no empty entry and no part without an
  // outline.
  auto outlined = [&m] {
    int on = 0;
    for (const auto& part : m.Mech->AllParts) {
      const auto* outline = part ? part->Owner().GetComponent<engine::Outline>() : nullptr;
      if (outline != nullptr && outline->Enabled()) ++on;
    }
    return on;
  };
  EXPECT_EQ(outlined(), 0) << "the outline goes with the death";
  m.rig.tw.AdvanceSeconds(0.3);
  // Slot T of the base is where the cockpit is mounted, so the distance from it tells how far the
  // cockpit has flown.
  const glm::vec3 slotAt = m.Mech->Base->GetSlot(ESlot::T)->GetTransform().Position();
  EXPECT_GT(glm::distance(parts[0]->GetTransform().Position(), slotAt), 0.5f) << "the cockpit flies off its mount";
  EXPECT_EQ(m.Mech->Base->GetTransform().Position(), baseAt) << "the base stays";
  m.rig.tw.AdvanceSeconds(0.65);  // 0.95 s: past the flight, before the disable
  ASSERT_TRUE(m.Pawn->Owner().ActiveSelf());
  for (auto* part : parts) EXPECT_FALSE(part->Owner().ActiveSelf()) << part->Owner().Name();
  // Brings the total to 1.15 s, past the 1.0 s delay.
  m.rig.tw.AdvanceSeconds(0.2);
  ASSERT_FALSE(m.Pawn->Owner().ActiveSelf());

  m.Pawn->Controller->Revive();
  m.rig.tw.Step();
  EXPECT_TRUE(explosion->ExplInfos.empty());
  EXPECT_EQ(outlined(), static_cast<int>(m.Mech->AllParts.size())) << "and comes back with the revive";
  for (auto* part : parts) {
    SCOPED_TRACE(part->Owner().Name());
    EXPECT_TRUE(part->Owner().ActiveInHierarchy());
    // A mounted part sits at zero in its slot's frame, so an exact zero shows that it hangs there
    // again with no leftover offset from the flight.
    EXPECT_EQ(part->GetTransform().LocalPosition(), glm::vec3(0.0f));
  }
  const glm::vec3 mount = m.Mech->Base->GetSlot(ESlot::T)->GetTransform().Position();
  EXPECT_NEAR(glm::distance(parts[0]->GetTransform().Position(), mount), 0.0f, 1e-4f) << "back on its mount";
}

TEST(CombatPawnVisualTest, ARevivePartWayThroughTheFlightPutsThePartsBackAtOnce) {
  MechPawnRig m("Base_Walker_01", 1.0f);
  m.Kill();
  m.rig.tw.AdvanceSeconds(0.3);
  m.Pawn->Controller->Revive();
  // Checked with no step after the revive: the parts must be back within that call and not on a
  // later frame.
  for (auto* part : m.Mounted()) {
    EXPECT_TRUE(part->Owner().ActiveInHierarchy());
    EXPECT_EQ(part->GetTransform().LocalPosition(), glm::vec3(0.0f));
  }
  const glm::vec3 cockpit = m.Mech->GetCockpit()->GetTransform().LocalPosition();
  // Ends 0.8 s after the death, still inside the 0.9 s flight, so a tween that had not been
  // stopped would have moved the cockpit by now.
  m.rig.tw.AdvanceSeconds(0.5);
  EXPECT_EQ(m.Mech->GetCockpit()->GetTransform().LocalPosition(), cockpit) << "no flight goes on";
}

struct TrailCase {
  const char* Label;
  const char* Base;
  // Whether this base has wheel trails at all; without them the visual's WheelTrails stays empty
  // and death and revive must cope with that.
  bool bTrails;
};

class CombatPawnVisualTrailTest : public ::testing::TestWithParam<TrailCase> {};

TEST_P(CombatPawnVisualTrailTest, WheelTrailsShowInBattleGoAtDeathAndReturnAtRevive) {
  MechPawnRig m(GetParam().Base, 0.2f);
  EXPECT_EQ(static_cast<bool>(m.Visual->WheelTrails), GetParam().bTrails);
  if (!GetParam().bTrails) {
    m.Kill();
    m.rig.tw.AdvanceSeconds(0.4);
    m.Pawn->Controller->Revive();
    m.rig.tw.Step();
    // The text leaves out the first letter so that it matches both "Error" and "error" in the log.
    EXPECT_FALSE(m.rig.tw.Log().Contains("rror")) << "a base without trails revives quietly";
    return;
  }
  EXPECT_TRUE(m.Visual->WheelTrails->ActiveSelf());
  // Checked only where the base carries this component; a base with trails but no turning wheels
  // passes over it.
  if (auto* wheels = m.Mech->Base->Owner().GetComponent<Davud::BuggyWheelRotation>()) {
    EXPECT_EQ(wheels->Move.Get(), m.Pawn->MoveComp.Get()) << "the wheels steer with the pawn's movement";
  }
  m.Kill();
  EXPECT_FALSE(m.Visual->WheelTrails->ActiveSelf());
  // Past the 0.2 s delay, so the revive has to bring back a pawn that was really disabled and not
  // one that had just died.
  m.rig.tw.AdvanceSeconds(0.4);
  m.Pawn->Controller->Revive();
  EXPECT_TRUE(m.Visual->WheelTrails->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Bases, CombatPawnVisualTrailTest,
                         ::testing::Values(TrailCase{"Walker", "Base_Walker_01", false},
                                           TrailCase{"Wheels", "Base_Wheels_01", true},
                                           TrailCase{"Tracks", "Base_Tracks_01", true}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

struct AimCase {
  const char* Label;
  // An offset from the pawn, not a place in the world.
  glm::vec2 Target;
};

class CombatPawnVisualAimTest : public ::testing::TestWithParam<AimCase> {};

TEST_P(CombatPawnVisualAimTest, TheCockpitTurnsTowardTheAimWhileTheBodyFollowsTheMovement) {
  MechPawnRig m;
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition(glm::vec3(GetParam().Target, 0.0f));
  m.Pawn->MoveComp->Track(target, -1.0f);
  for (int i = 0; i < 120; ++i) {
    m.Pawn->MoveComp->Move({0.0f, 1.0f});
    // The pawn walks on, so the target is moved along with it. That keeps the aim direction
    // constant while the cockpit turns; a fixed target would swing round as the pawn passed it.
    target->GetTransform().SetPosition(m.Pawn->GetTransform().Position() + glm::vec3(GetParam().Target, 0.0f));
    m.rig.tw.Step();
  }
  const glm::vec3 up = m.Pawn->GetTransform().Up();
  EXPECT_GT(up.y, 0.99f) << "the body heads along the movement";
  // The cockpit's front, and the gun's with it, is the mech's +z.
  const glm::vec3 front = m.Visual->CockpitRotation->GetTransform().Forward();
  // Both directions are flattened to the battle plane and normalised, and the signed difference
  // must come within 3 degrees either way.
  const float angle =
      engine::MathUtil::SignedAngle(glm::normalize(glm::vec2(front)), glm::normalize(GetParam().Target));
  EXPECT_LT(std::fabs(angle), 3.0f) << "off by " << angle << " degrees";
  EXPECT_LT(std::fabs(front.z), 1e-3f) << "turns in the battle plane";
}

// Ahead lies along the movement, so cockpit and body agree there; the other three make them part,
// to both sides and at an angle between.
INSTANTIATE_TEST_SUITE_P(Aims, CombatPawnVisualAimTest,
                         ::testing::Values(AimCase{"Right", {5.0f, 0.0f}}, AimCase{"Left", {-5.0f, 0.0f}},
                                           AimCase{"AheadRight", {3.0f, 3.0f}}, AimCase{"Ahead", {0.0f, 6.0f}}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

TEST(CombatPawnVisualTest, WithoutAPawnItComplainsAndStaysStill) {
  MechPawnRig m;
  auto* other = QV::CombatMechVisuals::Create(nullptr, MechData("Base_Walker_01"));
  other->StartRoutine(other->ConstructCoroutine());
  m.rig.tw.StepUntil([other] { return static_cast<bool>(other->Base); }, 120);
  auto* visual = other->Owner().GetComponent<QV::CombatPawnVisual>();
  // Starting without a pawn must log one error and leave the cockpit pivot unset, which is what
  // keeps later frames from turning anything.
  visual->BeginPlay(nullptr, other);
  EXPECT_EQ(m.rig.tw.Log().Count(QV::CombatPawnVisual::kBadParameters, engine::LogLevel::Error), 1);
  EXPECT_FALSE(visual->CockpitRotation);
  const glm::quat before = other->Base->GetSlot(ESlot::T)->GetTransform().LocalRotation();
  m.rig.tw.StepFrames(10);
  EXPECT_EQ(other->Base->GetSlot(ESlot::T)->GetTransform().LocalRotation(), before);
}

TEST(CombatPawnVisualTest, TheBaseLentToTheReviveOfferComesBackAsItWas) {
  MechPawnRig m;
  engine::GameObject* base = &m.Mech->Base->Owner();
  const glm::vec3 position = base->GetTransform().LocalPosition();
  const glm::quat rotation = base->GetTransform().LocalRotation();
  const glm::vec3 scale = base->GetTransform().LocalScale();
  engine::GameObject* preview = engine::GameObject::Create("RevivePreview");
  // The preview is far away and three times as large, so a return that kept the base's world
  // placement would show up as wrong local values.
  preview->GetTransform().SetPosition({30.0f, 30.0f, 0.0f});
  preview->GetTransform().SetLocalScale(glm::vec3(3.0f));
  base->SetParent(preview, false);  // as the offer shows it in its own frame
  ASSERT_NE(base->Parent(), &m.Mech->Owner());
  m.Visual->TakeBackBaseFromRevivePanel();
  EXPECT_EQ(base->Parent(), &m.Mech->Owner());
  EXPECT_EQ(base->GetTransform().LocalPosition(), position);
  // A rotation and its negated quaternion are the same turn, so the absolute dot product is
  // compared with 1 and not the components.
  EXPECT_NEAR(std::fabs(glm::dot(base->GetTransform().LocalRotation(), rotation)), 1.0f, 1e-5f);
  EXPECT_EQ(base->GetTransform().LocalScale(), scale);
}

TEST(GunVisualTest, TheGunShootsFromTheMuzzleAndFlashesIt) {
  MechPawnRig m;
  QV::CombatGun* gun = m.Pawn->FirePower->GetGunByIndex(0);
  auto* visual = m.Mech->GetGun(ESlot::T)->Owner().GetComponent<QV::GunVisual>();
  ASSERT_NE(visual, nullptr);
  EXPECT_EQ(visual->CGun.Get(), gun);
  EXPECT_EQ(gun->MuzzlePoint.Get(), visual->Muzzle.Get());
  EXPECT_FALSE(m.Mech->GetGun(ESlot::T)->Owner().FindChild("IdleVFX")) << "the lobby's idle effect is gone";
  ASSERT_TRUE(visual->MuzzleVFX);
  EXPECT_FALSE(visual->MuzzleVFX->ActiveSelf());
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
  m.Pawn->MoveComp->TrackMe = target;
  // Gives the pawn a few frames with the target set before the shot is asked for.
  m.rig.tw.StepFrames(5);
  m.Pawn->FirePower->Fire(0);
  m.rig.tw.Step();
  EXPECT_TRUE(visual->MuzzleVFX->ActiveSelf()) << "flashes at the shot";
  m.rig.tw.AdvanceSeconds(0.4);
  EXPECT_FALSE(visual->MuzzleVFX->ActiveSelf()) << "and goes out once played";

  // The muzzle belongs to the mech's part, so a visual that goes away has to give the gun its own
  // transform back as the point to shoot from.
  engine::DestroyImmediate(visual);
  EXPECT_EQ(gun->MuzzlePoint.Get(), &gun->Owner()) << "back to the gun's own transform";
}

TEST(GunVisualTest, WithoutAGunItOnlyDropsTheIdleEffect) {
  MechPawnRig m;
  auto* other = QV::CombatMechVisuals::Create(nullptr, MechData("Base_Walker_01"));
  other->StartRoutine(other->ConstructCoroutine());
  ASSERT_TRUE(m.rig.tw.StepUntil([other] { return other->GetGun(ESlot::T) != nullptr; }, 120));
  engine::GameObject& part = other->GetGun(ESlot::T)->Owner();
  // This mech was constructed but not dressed, so the test adds the visual by hand. The idle
  // effect is already found when the component is added, before BeginPlay.
  auto* visual = part.AddComponent<QV::GunVisual>();
  ASSERT_TRUE(visual->IdleVFX);
  visual->BeginPlay(nullptr);
  m.rig.tw.Step();
  EXPECT_EQ(part.FindChild("IdleVFX"), nullptr);
  EXPECT_FALSE(visual->CGun);
  // Takes the visual down with its part while it has no gun, the case where there is no muzzle
  // point to restore.
  engine::DestroyImmediate(&part);  // nothing to give back
}

TEST(VFXHeroStepsTest, TheStepsLieUnderThePawnTurnedWithIt) {
  MechPawnRig m;
  auto* steps = m.Mech->Owner().FindChild("Steps")->GetComponent<QV::VFXHeroSteps>();
  ASSERT_NE(steps, nullptr);
  m.Pawn->MoveComp->Move({-1.0f, 0.0f});
  // Long enough for the turn toward -x to finish and for the pawn to leave its start, so steps
  // that did not follow it would be left behind.
  m.rig.tw.StepFrames(90);
  const glm::vec3 at = m.Pawn->GetTransform().Position();
  EXPECT_NEAR(glm::distance(steps->GetTransform().Position(), at + glm::vec3(0.0f, 0.0f, -0.1f)), 0.0f, 1e-4f);
  const float heading = m.Pawn->GetTransform().EulerAngles().z;
  // The particle angle has the opposite sign to the heading and is in radians: a heading of 90
  // degrees gives about -1.571.
  EXPECT_NEAR(steps->PS->Main.StartRotation, -glm::radians(heading), 1e-4f);
  EXPECT_NEAR(heading, 90.0f, 1.0f) << "turned toward -x";
}

}  // namespace
