#pragma once
// The projectile catalogue. Looked up by linear search: projectiles are read when a gun is set
// up, not every frame.
//
// JSON form: {"AllProjectiles": [FProjectile, ...]}.

#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/catalog/FProjectile.h"

namespace QV {

class ProjectilesSO {
 public:
  std::vector<FProjectile> AllProjectiles;

  /// The first projectile with that UID; null for an empty UID or none.
  const FProjectile* Get(std::string_view uid) const;

  /// Logs (does not refuse) authoring slips: an entry without UID, a UID met before (the first
  /// is the one found), a flying projectile without range, a beam without lifetime.
  void Validate() const;

  /// The registry's reader (CatalogJson rules), then Validate.
  static bool FromJson(const engine::Json& json, ProjectilesSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("AllProjectiles", AllProjectiles);
  }
};

}  // namespace QV
