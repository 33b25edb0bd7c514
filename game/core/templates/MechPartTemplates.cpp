/*
 * Builds the mech part objects in code from a table of kinds, shapes, sizes and tints.
 * RegisterMechPartTemplates gives the asset registry one build function per row; when the registry
 * runs it, BuildMechPartTemplate adds the common components to the given root and hands over to
 * the builder for the row's kind. The builders add boxes, effects and mount points as children and
 * record the mounts in the MechPart. The root itself is never scaled: offsets and box sizes are
 * multiplied by the row's Size instead.
 */
#include "game/core/templates/MechPartTemplates.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "framework/effects/Rotate.h"
#include "game/core/mechvisual/BuggyWheelRotation.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "game/core/templates/PartShapes.h"

namespace QV {
namespace {

using EType = Davud::FMechPart::EType;
using ESlot = Davud::EMechSlot;

// Handed to AddSpinner as degrees per second: 540 is one and a half turns a second, 360 is one.
constexpr float kWheelSpin = 540.0f;
constexpr float kTrackSpin = 360.0f;
constexpr float kSteeringSpeed = 8.0f;

/// A unit cube centred on the origin: enough geometry for something to draw and to punch.
std::shared_ptr<engine::Mesh> BoxMesh(const std::string& name) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = name;
  // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary 101) is
  // (0.5, -0.5, 0.5); the triangle list depends on this numbering.
  for (int i = 0; i < 8; ++i) {
    mesh->Vertices.emplace_back((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
  }
  // Two triangles per face, ordered so that the cross product of the first two edges points
  // outwards. For 0, 2, 1 it is (0,1,0) x (1,0,0) = (0,0,-1), out of the z = -0.5 face; swapping
  // two indices would turn that triangle inside out.
  mesh->Triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return mesh;
}

// Built on the first call and then shared by the walker bases, hence const. Code that drives the
// walk must use the exact parameter name "bMoving", which switches between the two states in both
// directions.
std::shared_ptr<const engine::AnimatorController> WalkController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->Name = "Davud_Walker";
    c->AddParameter("bMoving", engine::AnimatorParameterType::Bool);
    c->AddState("Idle", engine::AnimationClip::Make("Idle", 1.0f, true));
    c->AddState("Walk", engine::AnimationClip::Make("Walk", 0.8f, true));
    c->AddTransition("Idle", "Walk", {{"bMoving", engine::AnimatorConditionMode::If}});
    c->AddTransition("Walk", "Idle", {{"bMoving", engine::AnimatorConditionMode::IfNot}});
    return c;
  }();
  return controller;
}

// The position is in the parent's space. Callers multiply it by the part's Size themselves,
// because no scaled parent does it for them.
engine::GameObject* AddChild(engine::GameObject& parent, const char* name, const glm::vec3& position) {
  engine::GameObject* child = engine::GameObject::Create(name, &parent);
  child->GetTransform().SetLocalPosition(position);
  return child;
}

// One material serves the body, wheels and tracks of a part, so a colour changed on it shows on
// all of them. Effects and trails get materials of their own.
std::shared_ptr<engine::Material> PartMaterial(const MechPartTemplateEntry& entry) {
  auto material = engine::Material::Create("Davud/Part", entry.VisualID);
  material->SetColor(entry.Tint);
  material->SetColor(Davud::Mech::kAddColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  return material;
}

/// A box of `scale` under `parent`, drawn with `material`; `shape` (in the unit cube) instead of
/// a plain box when given.
engine::GameObject* AddBox(engine::GameObject& parent, const char* name, const glm::vec3& position,
                           const glm::vec3& scale, const std::shared_ptr<engine::Material>& material,
                           bool skinned = false, std::shared_ptr<engine::Mesh> shape = nullptr) {
  engine::GameObject* box = AddChild(parent, name, position);
  // The shape fits a unit cube, so this scale is the finished size of the box in the parent's
  // space.
  box->GetTransform().SetLocalScale(scale);
  // Also catches a null handed in by the caller, so a part without a special shape still gets
  // something to draw.
  if (!shape) shape = BoxMesh(name);
  if (skinned) {
    auto* renderer = box->AddComponent<engine::SkinnedMeshRenderer>();
    renderer->SharedMesh = shape;
    renderer->SetSharedMaterial(material);
  } else {
    box->AddComponent<engine::MeshFilter>()->SharedMesh = shape;
    box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  }
  return box;
}

// Only the position follows the part's Size, through the caller; spark speed and size stay the
// same on small and large parts.
engine::GameObject* AddEffect(engine::GameObject& parent, const char* name, const glm::vec3& position, bool loop,
                              float duration) {
  engine::GameObject* effect = AddChild(parent, name, position);
  auto* particles = effect->AddComponent<engine::ParticleSystem>();
  particles->Main.Loop = loop;
  particles->Main.Duration = duration;
  // A small warm glow of short-lived sparks, sized for a part rather than the engine's defaults.
  particles->Main.StartLifetime = 0.35f;
  particles->Main.StartSpeed = 1.5f;
  particles->Main.StartSize = 0.12f;
  particles->Main.StartColor = {1.0f, 0.65f, 0.25f, 0.8f};
  particles->Main.MaxParticles = 50;
  // With a lifetime of 0.35 s about 8 sparks are alive at once (24 x 0.35 = 8.4), well below the
  // cap of 50.
  particles->Emission.RateOverTime = 24.0f;
  effect->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(
      engine::Material::Create("Particles/Additive", name));
  return effect;
}

void AddSpinner(engine::GameObject& wheel, float degreesPerSecond) {
  auto* spinner = wheel.AddComponent<HBPlugin::Rotate>();
  // The turn is about the object's own x axis, the axle, so a steered wheel keeps rolling in the
  // direction it points.
  spinner->RotateSpeed = glm::vec3(degreesPerSecond, 0.0f, 0.0f);
  spinner->Space = HBPlugin::ESpace::Self;
}

/// The wheel trails hang on the back mount point; the battle switches them on.
void AddTrails(engine::GameObject& root, Davud::MechPart& part, float s) {
  engine::GameObject* trails = AddChild(root, "BSlot", glm::vec3(0.0f, 0.05f, -0.7f) * s);
  auto* trail = trails->AddComponent<engine::TrailRenderer>();
  trail->TrailTime = 0.6f;
  trail->SetSharedMaterial(engine::Material::Create("Trails/Ground", "WheelTrail"));
  trails->SetActive(false);
  // The mount is the trail object itself, so activating BSlot starts the trail. Walker and hover
  // bases get no BSlot here, and readers must allow for an empty one.
  part.BSlot = engine::Ref<engine::GameObject>(trails);
}

void BuildBase(const MechPartTemplateEntry& entry, engine::GameObject& root, Davud::MechPart& part,
               const std::shared_ptr<engine::Material>& material) {
  const float s = entry.Size;
  // Every base gets this mount, whatever its locomotion. With Size 1.25 it sits at 1.2 x 1.25 =
  // 1.5.
  part.TSlot = engine::Ref<engine::GameObject>(AddChild(root, "TSlot", glm::vec3(0.0f, 1.2f, 0.0f) * s));
  switch (entry.Locomotion) {
    case EBaseLocomotion::WALKER: {
      // Centre 0.6 and height 1.2 put the body between 0 and 1.2, standing on the ground and
      // ending level with TSlot. This is the one skinned body, going with the Animator on the
      // root.
      AddBox(root, "Model", glm::vec3(0.0f, 0.6f, 0.0f) * s, glm::vec3(1.0f, 1.2f, 0.8f) * s, material, true,
             shapes::PartModel(entry.Kind, entry.VisualID));
      root.AddComponent<engine::Animator>()->SetController(WalkController());
      break;
    }
    case EBaseLocomotion::WHEELS: {
      AddBox(root, "Model", glm::vec3(0.0f, 0.5f, 0.0f) * s, glm::vec3(1.2f, 0.4f, 1.6f) * s, material);
      auto* steering = root.AddComponent<Davud::BuggyWheelRotation>();
      steering->TurningSpeed = kSteeringSpeed;
      // x is the tyre's width, y and z its diameter. They must stay equal or the wheel would
      // wobble as it spins, and half of 0.6 is the 0.3 height at which the wheels touch the
      // ground.
      const glm::vec3 wheel = glm::vec3(0.3f, 0.6f, 0.6f) * s;
      // Steered wheels turn about y on their own object and spin about x on a child, so the two
      // turns never fight over one rotation.
      engine::GameObject* frontLeft = AddChild(root, "Wheel_FL", glm::vec3(-0.7f, 0.3f, 0.6f) * s);
      engine::GameObject* frontRight = AddChild(root, "Wheel_FR", glm::vec3(0.7f, 0.3f, 0.6f) * s);
      AddSpinner(*AddBox(*frontLeft, "Tyre", glm::vec3(0.0f), wheel, material, false, shapes::Tyre()), kWheelSpin);
      AddSpinner(*AddBox(*frontRight, "Tyre", glm::vec3(0.0f), wheel, material, false, shapes::Tyre()), kWheelSpin);
      // Rear wheels do not steer, so they need no pivot object and the spinner sits directly under
      // the root.
      AddSpinner(*AddBox(root, "Wheel_RL", glm::vec3(-0.7f, 0.3f, -0.6f) * s, wheel, material, false, shapes::Tyre()),
                 kWheelSpin);
      AddSpinner(*AddBox(root, "Wheel_RR", glm::vec3(0.7f, 0.3f, -0.6f) * s, wheel, material, false, shapes::Tyre()),
                 kWheelSpin);
      // Steering gets the pivots, not the tyres; handing it the tyres would set it against the
      // spinners.
      steering->LeftWheel = engine::Ref<engine::GameObject>(frontLeft);
      steering->RightWheel = engine::Ref<engine::GameObject>(frontRight);
      AddTrails(root, part, s);
      break;
    }
    case EBaseLocomotion::TRACKS: {
      AddBox(root, "Model", glm::vec3(0.0f, 0.55f, 0.0f) * s, glm::vec3(1.0f, 0.5f, 1.4f) * s, material);
      // Height 0.5 around a centre at 0.25 rests the track on the ground.
      const glm::vec3 track = glm::vec3(0.35f, 0.5f, 1.6f) * s;
      AddSpinner(*AddBox(root, "Track_L", glm::vec3(-0.65f, 0.25f, 0.0f) * s, track, material), kTrackSpin);
      AddSpinner(*AddBox(root, "Track_R", glm::vec3(0.65f, 0.25f, 0.0f) * s, track, material), kTrackSpin);
      AddTrails(root, part, s);
      break;
    }
    case EBaseLocomotion::HOVER:
    case EBaseLocomotion::NONE: {
      // NONE shares the hover body, so a base without locomotion still has a model and lacks only
      // the thruster. The body spans 0.5 to 0.9, leaving a gap below it for the effect at 0.3.
      AddBox(root, "Model", glm::vec3(0.0f, 0.7f, 0.0f) * s, glm::vec3(1.3f, 0.4f, 1.3f) * s, material, false,
             shapes::PartModel(entry.Kind, entry.VisualID));
      if (entry.Locomotion == EBaseLocomotion::HOVER)
        AddEffect(root, "Thruster", glm::vec3(0.0f, 0.3f, 0.0f) * s, true, 1.0f);
      break;
    }
  }
}

// The mounts lie just outside the body box, which is 1.0 wide and deep and reaches from 0 to 0.8:
// TSlot is 0.1 above it, BSlot 0.1 behind, LSlot and RSlot 0.2 to the sides. Changing the box
// means moving the mounts as well.
void BuildCockpit(const MechPartTemplateEntry& entry, engine::GameObject& root, Davud::MechPart& part,
                  const std::shared_ptr<engine::Material>& material) {
  const float s = entry.Size;
  part.ParentSlot = ESlot::T;
  AddBox(root, "Model", glm::vec3(0.0f, 0.4f, 0.0f) * s, glm::vec3(1.0f, 0.8f, 1.0f) * s, material, false,
         shapes::PartModel(entry.Kind, entry.VisualID));
  part.TSlot = engine::Ref<engine::GameObject>(AddChild(root, "TSlot", glm::vec3(0.0f, 0.9f, 0.0f) * s));
  part.BSlot = engine::Ref<engine::GameObject>(AddChild(root, "BSlot", glm::vec3(0.0f, 0.4f, -0.6f) * s));
  part.LSlot = engine::Ref<engine::GameObject>(AddChild(root, "LSlot", glm::vec3(-0.7f, 0.4f, 0.0f) * s));
  part.RSlot = engine::Ref<engine::GameObject>(AddChild(root, "RSlot", glm::vec3(0.7f, 0.4f, 0.0f) * s));
}

// The box spans z from -0.55 to -0.05, wholly behind the part's origin, so it extends backwards
// from the point where the root is placed. A backpack offers no mounts of its own.
void BuildBackpack(const MechPartTemplateEntry& entry, engine::GameObject& root, Davud::MechPart& part,
                   const std::shared_ptr<engine::Material>& material) {
  const float s = entry.Size;
  part.ParentSlot = ESlot::B;
  AddBox(root, "Model", glm::vec3(0.0f, 0.0f, -0.3f) * s, glm::vec3(0.8f, 0.9f, 0.5f) * s, material, false,
         shapes::PartModel(entry.Kind, entry.VisualID));
}

void BuildGun(const MechPartTemplateEntry& entry, engine::GameObject& root, Davud::MechPart& part,
              const std::shared_ptr<engine::Material>& material) {
  const float s = entry.Size;
  part.ParentSlot = ESlot::T;
  AddBox(root, "Model", glm::vec3(0.0f, 0.0f, 0.4f) * s, glm::vec3(0.3f, 0.3f, 1.0f) * s, material, false,
         shapes::PartModel(entry.Kind, entry.VisualID));
  // The barrel spans z from -0.1 to 0.9, so the muzzle point sits 0.1 in front of its end.
  engine::GameObject* muzzle = AddChild(root, "Muzzle", glm::vec3(0.0f, 0.0f, 1.0f) * s);
  // A single short burst that starts inactive, so building a gun shows no flash; the idle effect
  // below loops and is active from the start.
  AddEffect(*muzzle, "MuzzleVFX", glm::vec3(0.0f), false, 0.1f)->SetActive(false);
  AddEffect(root, "IdleVFX", glm::vec3(0.0f, 0.2f, 0.4f) * s, true, 2.0f);
}

}  // namespace

// Built once and returned by reference, valid for the rest of the program. A row's VisualID goes
// into both its registry address and its shape lookup, so it must be unique within its kind, and
// renaming it changes the address. Locomotion matters only to the base builder; the other rows
// carry NONE.
const std::vector<MechPartTemplateEntry>& MechPartTemplateTable() {
  using L = EBaseLocomotion;
  static const std::vector<MechPartTemplateEntry> table = {
      {EType::BASE, "Base_Walker_01", L::WALKER, 1.0f, {0.86f, 0.70f, 0.32f, 1.0f}},
      {EType::BASE, "Base_Wheels_01", L::WHEELS, 1.0f, {0.55f, 0.58f, 0.60f, 1.0f}},
      {EType::BASE, "Base_Tracks_01", L::TRACKS, 1.1f, {0.42f, 0.48f, 0.30f, 1.0f}},
      {EType::BASE, "Base_Walker_02", L::WALKER, 1.1f, {0.30f, 0.45f, 0.75f, 1.0f}},
      {EType::BASE, "Base_Hover_01", L::HOVER, 1.0f, {0.62f, 0.36f, 0.80f, 1.0f}},
      {EType::BASE, "Base_Walker_03", L::WALKER, 1.25f, {0.80f, 0.25f, 0.22f, 1.0f}},
      {EType::BASE, "Base_OGoGo_01", L::WALKER, 1.35f, {1.00f, 0.82f, 0.10f, 1.0f}},

      {EType::COCKPIT, "Cockpit_Box_01", L::NONE, 1.0f, {0.86f, 0.70f, 0.32f, 1.0f}},
      {EType::COCKPIT, "Cockpit_Dome_01", L::NONE, 1.0f, {0.70f, 0.78f, 0.82f, 1.0f}},
      {EType::COCKPIT, "Cockpit_Visor_01", L::NONE, 1.05f, {0.30f, 0.45f, 0.75f, 1.0f}},
      {EType::COCKPIT, "Cockpit_Bunker_01", L::NONE, 1.1f, {0.42f, 0.48f, 0.30f, 1.0f}},
      {EType::COCKPIT, "Cockpit_Eye_01", L::NONE, 1.1f, {0.62f, 0.36f, 0.80f, 1.0f}},
      {EType::COCKPIT, "Cockpit_Crown_01", L::NONE, 1.2f, {0.80f, 0.25f, 0.22f, 1.0f}},
      {EType::COCKPIT, "Cockpit_OGoGo_01", L::NONE, 1.3f, {1.00f, 0.82f, 0.10f, 1.0f}},

      {EType::GUN, "Gun_MachineGun_01", L::NONE, 1.0f, {0.50f, 0.50f, 0.50f, 1.0f}},
      {EType::GUN, "Gun_Blaster_01", L::NONE, 1.0f, {0.30f, 0.70f, 0.90f, 1.0f}},
      {EType::GUN, "Gun_Shotgun_01", L::NONE, 1.05f, {0.55f, 0.40f, 0.25f, 1.0f}},
      {EType::GUN, "Gun_Flamer_01", L::NONE, 1.05f, {0.95f, 0.45f, 0.10f, 1.0f}},
      {EType::GUN, "Gun_Plasma_01", L::NONE, 1.1f, {0.40f, 0.95f, 0.60f, 1.0f}},
      {EType::GUN, "Gun_Laser_01", L::NONE, 1.1f, {0.90f, 0.20f, 0.30f, 1.0f}},
      {EType::GUN, "Gun_Rocket_01", L::NONE, 1.15f, {0.42f, 0.48f, 0.30f, 1.0f}},
      {EType::GUN, "Gun_Sniper_01", L::NONE, 1.2f, {0.25f, 0.25f, 0.30f, 1.0f}},
      {EType::GUN, "Gun_Missile_01", L::NONE, 1.2f, {0.80f, 0.80f, 0.85f, 1.0f}},
      {EType::GUN, "Gun_OGoGo_01", L::NONE, 1.3f, {1.00f, 0.82f, 0.10f, 1.0f}},

      {EType::BACKPACK, "Backpack_Tank_01", L::NONE, 1.0f, {0.55f, 0.40f, 0.25f, 1.0f}},
      {EType::BACKPACK, "Backpack_Battery_01", L::NONE, 1.0f, {0.30f, 0.70f, 0.90f, 1.0f}},
      {EType::BACKPACK, "Backpack_Radar_01", L::NONE, 1.05f, {0.70f, 0.78f, 0.82f, 1.0f}},
      {EType::BACKPACK, "Backpack_Shield_01", L::NONE, 1.1f, {0.40f, 0.95f, 0.60f, 1.0f}},
      {EType::BACKPACK, "Backpack_Jet_01", L::NONE, 1.1f, {0.95f, 0.45f, 0.10f, 1.0f}},
      {EType::BACKPACK, "Backpack_Reactor_01", L::NONE, 1.2f, {0.62f, 0.36f, 0.80f, 1.0f}},
      {EType::BACKPACK, "Backpack_OGoGo_01", L::NONE, 1.3f, {1.00f, 0.82f, 0.10f, 1.0f}},
  };
  return table;
}

void BuildMechPartTemplate(const MechPartTemplateEntry& entry, engine::GameObject& root) {
  // Added before the builders run, because they write the mount points and the parent slot into
  // it.
  auto* part = root.AddComponent<Davud::MechPart>();
  // Present on every part but switched off, so highlighting one later needs only enabling.
  root.AddComponent<engine::Outline>()->SetEnabled(false);
  const std::shared_ptr<engine::Material> material = PartMaterial(entry);
  switch (entry.Kind) {
    case EType::COCKPIT: BuildCockpit(entry, root, *part, material); break;
    case EType::BACKPACK: BuildBackpack(entry, root, *part, material); break;
    case EType::GUN: BuildGun(entry, root, *part, material); break;
    case EType::BASE:
    // OTHER is built as a base, so each listed kind ends up with a model and a TSlot.
    case EType::OTHER: BuildBase(entry, root, *part, material); break;
  }
}

// Builds no objects itself; it only hands over the build functions. The result is the number of
// rows handed over, 31 with the present table.
int RegisterMechPartTemplates(engine::AssetRegistry& registry) {
  int count = 0;
  for (const MechPartTemplateEntry& entry : MechPartTemplateTable()) {
    // The entry is captured by copy, so the build function carries its own data whenever the
    // registry runs it. Lookups must form the address with the same GetPartAddress to find the
    // template.
    registry.RegisterTemplate(Davud::Mech::GetPartAddress(entry.Kind, entry.VisualID),
                              [entry](engine::GameObject& root) { BuildMechPartTemplate(entry, root); });
    ++count;
  }
  return count;
}

}  // namespace QV
