#include "game/combat/CombatLayers.h"

#include <array>
#include <utility>

#include "engine/physics2d/Physics2D.h"

namespace QV {

void CombatLayers::Setup() {
  constexpr std::array<int, 9> kLayers = {Obstacle, Movable, Health,     Projectile, Zone,
                                          SafeArea, Pickup,  Perception, Pad};
  // Everything of the battle starts apart; only the pairs below meet.
  for (int a : kLayers) {
    for (int b : kLayers) engine::Physics2D::IgnoreLayerCollision(a, b, true);
  }
  constexpr std::array<std::pair<int, int>, 8> kMeet = {{
      {Movable, Movable},     // pushes
      {Movable, Pickup},      // pickups
      {Health, Projectile},   // hits
      {Health, Zone},         // explosions, mines, effect zones
      {Health, SafeArea},     // the safe area's damage
      {Perception, Movable},  // opponents see pawns
      {Perception, Pickup},   // ... and pickups
      {Movable, Pad},         // pads and the supply point
  }};
  for (const auto& [a, b] : kMeet) engine::Physics2D::IgnoreLayerCollision(a, b, false);
}

}  // namespace QV
