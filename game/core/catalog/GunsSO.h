#pragma once
// The gun catalogue. Looked up by linear search: guns are read when a mech is assembled.
//
// JSON form: {"Data": [FGun, ...]}.

#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/catalog/FGun.h"

namespace QV {

class ProjectilesSO;

class GunsSO {
 public:
  std::vector<FGun> Data;

  /// The first gun with that ID; null for an empty ID or none.
  const FGun* Get(std::string_view id) const;

  /// Logs (does not refuse) authoring slips: an entry without ID, an ID met before (the first is
  /// the one found), a gun without shots, a melee gun (it cannot fire), a negative cooldown, and,
  /// when `Projectiles` is given, a shot naming a projectile it does not hold.
  void Validate(const ProjectilesSO* Projectiles = nullptr) const;

  /// The registry's reader (CatalogJson rules), then Validate without projectiles.
  static bool FromJson(const engine::Json& json, GunsSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("Data", Data);
  }
};

}  // namespace QV
