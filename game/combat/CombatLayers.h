#pragma once
// The battle's collision layers and which of them meet in the trigger pass.
//
// Pawns (Movable, 7) push each other and pick up items (Pickup, 12), and opponents see both
// through their perception (13); hit points (Health, 8) are
// what projectiles, explosions, mines and effect zones act on. Projectiles and zones sit on their
// own layers and meet nothing but hit points, so a projectile never touches a push trigger, a
// pickup or the safe area, and a pawn's push trigger never meets its own hit-point collider.

namespace QV {

struct CombatLayers {
  static constexpr int Obstacle = 6;
  static constexpr int Movable = 7;
  static constexpr int Health = 8;
  static constexpr int Projectile = 9;
  static constexpr int Zone = 10;
  static constexpr int SafeArea = 11;
  static constexpr int Pickup = 12;
  static constexpr int Perception = 13;
  static constexpr int Pad = 14;

  /// Writes the matrix into the current world's physics settings.
  static void Setup();
};

}  // namespace QV
