#pragma once
// Puts one participant into a battle: its pawn from the pawn template, guns, hit points and speed,
// and binds it to the controller given (which then revives it). The battle set-up, the lab scene,
// the tests and the benchmarks all make pawns through here.

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "game/combat/state/FCombatPlayer.h"
#include "game/core/catalog/FGun.h"

namespace engine {
class GameObject;
}
namespace Davud {
class Mech;
}
namespace HBPlugin {
class ProgressConfigSO;
}

namespace QV {

class CombatPawn;
class CombatPawnController;

struct PawnSetup {
  FCombatPlayer Player;
  std::vector<FGun> Guns;
  glm::vec3 Position{0.0f};
  /// Used when the pawn shows no mech (a mech's "HP" stat decides otherwise).
  int MaxHP = 100;
  float Speed = 5.0f;
  float DisableAfterDeathDelay = 1.0f;
  std::shared_ptr<const HBPlugin::ProgressConfigSO> Levels;
  /// An opponent's navigation agent object, or null.
  engine::GameObject* Agent = nullptr;
  /// The mech visual the pawn shows, or null; its "HP" stat gives the maximum hit points. A battle
  /// mech visual (CombatMechVisuals), built beforehand, is hung under the pawn and dressed.
  Davud::Mech* Mech = nullptr;
};

class CombatPawnFactory {
 public:
  CombatPawnFactory() = delete;
  /// The pawn, bound to `Controller` and alive; null when the template could not be made.
  static CombatPawn* Spawn(const PawnSetup& Setup, CombatPawnController& Controller);
};

}  // namespace QV
