#pragma once
// The mech part templates, built in code and registered under their part addresses. One table row
// per VisualID of the content: a new part look is one new row.
//
// Every template has, on its root, a MechPart (ParentSlot T for cockpits and guns, B for
// backpacks) and a disabled Outline; a child "Model" with the renderer that wears the mech's
// materials; and, by kind:
// - bases: "TSlot" (the cockpit); walkers an Animator with the bool "bMoving" and a skinned
//   renderer; wheeled and tracked bases a "BSlot" object with the wheel trails (inactive until the
//   battle shows it) and spinning wheels ("Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR", steered
//   by BuggyWheelRotation on wheeled bases; "Track_L", "Track_R" on tracked ones); hover bases a
//   "Thruster" particle system;
// - cockpits: "TSlot", "BSlot", "LSlot", "RSlot" (top gun, backpack, left and right guns);
// - guns: "Muzzle" (where shots leave), "Muzzle/MuzzleVFX" (the flash, inactive) and "IdleVFX"
//   (shown outside battle).

#include <glm/vec4.hpp>
#include <vector>

#include "game/core/mech/FMechPart.h"

namespace engine {
class AssetRegistry;
class GameObject;
}  // namespace engine

namespace QV {

/// How a base moves: what carries it decides its wheels, trails and walk cycle.
enum class EBaseLocomotion { NONE, WALKER, WHEELS, TRACKS, HOVER };

/// One part template.
struct MechPartTemplateEntry {
  Davud::FMechPart::EType Kind = Davud::FMechPart::EType::BASE;
  const char* VisualID = "";
  /// Bases only; NONE for every other kind.
  EBaseLocomotion Locomotion = EBaseLocomotion::NONE;
  /// Scale of the model and of the mount offsets.
  float Size = 1.0f;
  /// Colour of the template's own material (worn until the mech dresses the part).
  glm::vec4 Tint{1.0f};
};

/// Every part template, in catalogue order by kind.
const std::vector<MechPartTemplateEntry>& MechPartTemplateTable();

/// Fills a template root for `entry` (the builder registered under its address).
void BuildMechPartTemplate(const MechPartTemplateEntry& entry, engine::GameObject& root);

/// Registers every template of the table under Davud::Mech::GetPartAddress of its kind and
/// VisualID (replacing any earlier builder there). Returns how many were registered.
int RegisterMechPartTemplates(engine::AssetRegistry& registry);

}  // namespace QV
