#pragma once
// One gun of the gun catalogue: how often it fires and the shots of one volley. Copies are deep
// (the shots are values), so the battle can adjust `DamageMF` on its own copy.

#include <string>
#include <vector>

#include "game/core/catalog/FShotData.h"

namespace QV {

struct FGun {
  enum class EType : int { MELEE = 0, RANGE = 1 };
  /// A gun's range class, from its first projectile's range against the longest gun range.
  enum class ERange : int { SHORT = 0, NORMAL = 1, LONG = 2, VERY_LONG = 3 };

  std::string ID;
  /// Only RANGE guns fire; a MELEE gun reloads and launches nothing.
  EType Type = EType::RANGE;
  /// Seconds between volleys.
  float FireCooldown = 0.0f;
  /// Multiplies the projectile's damage.
  float DamageMF = 1.0f;
  /// The projectiles of one volley, in firing order.
  std::vector<FShotData> Shots;

  /// "SHORT", "NORMAL", "LONG", "VERY_LONG" ("SHORT" for a value outside the enumeration); the
  /// wardrobe shows "SID_RANGE_" + this.
  static const char* RangeName(ERange Range);

  friend bool operator==(const FGun&, const FGun&) = default;

  template <class V>
  void Fields(V& v) {
    v("ID", ID);
    v("Type", Type);
    v("FireCooldown", FireCooldown);
    v("DamageMF", DamageMF);
    v("Shots", Shots);
  }
};

}  // namespace QV
