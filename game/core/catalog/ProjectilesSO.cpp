/*
 * Looks projectiles up by UID, reports slips in their data and fills the catalogue from JSON.
 * FromJson runs Validate only after a successful read, and findings are only logged, so a
 * catalogue with faulty entries still loads. Get hands out pointers into AllProjectiles, which
 * stop being valid when that vector reallocates.
 */
#include "game/core/catalog/ProjectilesSO.h"

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {

const FProjectile* ProjectilesSO::Get(std::string_view uid) const {
  if (uid.empty()) return nullptr;
  for (const FProjectile& projectile : AllProjectiles) {
    if (projectile.UID == uid) return &projectile;
  }
  return nullptr;
}

void ProjectilesSO::Validate() const {
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < AllProjectiles.size(); ++i) {
    const FProjectile& p = AllProjectiles[i];
    const std::string where = "ProjectilesSO: " + CatalogJson::EntryPath("AllProjectiles", i) + " '" + p.UID + "' ";
    if (p.UID.empty()) {
      engine::Log::Warning(where + "has no UID and can never be fired");
      // Entries without a UID must not reach the set, or the second one would be reported as a
      // repeat.
      continue;
    }
    if (!seen.insert(p.UID).second) {
      engine::Log::Error(where + "repeats a UID; the first projectile of that UID is the one used");
    }
    // Finiteness comes first because comparisons with NaN are false and would let a bad number
    // pass the next two tests.
    if (!std::isfinite(p.Damage) || !std::isfinite(p.Speed) || !std::isfinite(p.Range) || !std::isfinite(p.Lifetime)) {
      engine::Log::Warning(where + "has a number that is not finite");
    } else if (p.Speed > 0.0f && p.Range <= 0.0f) {
      engine::Log::Warning(where + "flies but has no range");
    } else if (p.Speed == 0.0f && p.Lifetime <= 0.0f) {
      engine::Log::Warning(where + "is a beam without lifetime and would never end");
    }
  }
}

bool ProjectilesSO::FromJson(const engine::Json& json, ProjectilesSO& out, std::string& error) {
  if (!CatalogJson::Read(json, out, error, "ProjectilesSO")) return false;
  out.Validate();
  return true;
}

}  // namespace QV
