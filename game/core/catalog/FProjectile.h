#pragma once
// One projectile kind of the projectile catalogue: what a shot does when it lands and how far and
// fast it flies.

#include <string>

namespace QV {

struct FProjectile {
  std::string UID;
  /// Signed hit-point change of one hit: negative harms, positive heals.
  float Damage = 0.0f;
  /// Units per second; 0 makes a beam held at the muzzle for `Lifetime`.
  float Speed = 0.0f;
  /// Units; the gun's range starts from it.
  float Range = 0.0f;
  /// Seconds, used only by beams (speed 0); a flying shot lives range / speed.
  float Lifetime = 0.0f;
  /// Pool tag of the object left where the projectile ends; empty for none.
  std::string SpawnOnDestroy;

  friend bool operator==(const FProjectile&, const FProjectile&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("Damage", Damage);
    v("Speed", Speed);
    v("Range", Range);
    v("Lifetime", Lifetime);
    v("SpawnOnDestroy", SpawnOnDestroy);
  }
};

}  // namespace QV
