/*
 * Finds guns by ID and logs authoring slips in the catalogue. FromJson validates right after
 * reading, without projectiles, so checking shots against the projectile catalogue takes a further
 * call to Validate. Its findings go to the log alone and never fail the load.
 */
#include "game/core/catalog/GunsSO.h"

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"
#include "game/core/catalog/ProjectilesSO.h"

namespace QV {

const FGun* GunsSO::Get(std::string_view id) const {
  if (id.empty()) return nullptr;
  for (const FGun& gun : Data) {
    if (gun.ID == id) return &gun;
  }
  return nullptr;
}

void GunsSO::Validate(const ProjectilesSO* Projectiles) const {
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < Data.size(); ++i) {
    const FGun& gun = Data[i];
    const std::string where = "GunsSO: " + CatalogJson::EntryPath("Data", i) + " '" + gun.ID + "' ";
    if (gun.ID.empty()) {
      engine::Log::Warning(where + "has no ID and can never be mounted");
      continue;
    }
    // There is no `continue` here, unlike for a missing ID, so a repeated gun still has its own
    // fields and shots checked.
    if (!seen.insert(gun.ID).second) {
      engine::Log::Error(where + "repeats an ID; the first gun of that ID is the one used");
    }
    if (gun.Type != FGun::EType::RANGE) engine::Log::Warning(where + "is not a RANGE gun and will never fire");
    if (gun.Shots.empty()) engine::Log::Warning(where + "has no shots and will never fire");
    // NaN is not below 0, so the sign test alone would let it through; isfinite catches it.
    if (!std::isfinite(gun.FireCooldown) || gun.FireCooldown < 0.0f || !std::isfinite(gun.DamageMF)) {
      engine::Log::Warning(where + "has a cooldown or damage factor that is not a usable number");
    }
    for (size_t s = 0; s < gun.Shots.size(); ++s) {
      const FShotData& shot = gun.Shots[s];
      const std::string shotWhere = where + CatalogJson::EntryPath("Shots", s) + " ";
      if (shot.BulletUID.empty()) {
        // Reported with or without `Projectiles`, while an unknown name can be noticed only when
        // that catalogue is given.
        engine::Log::Warning(shotWhere + "names no projectile");
      } else if (Projectiles != nullptr && Projectiles->Get(shot.BulletUID) == nullptr) {
        engine::Log::Warning(shotWhere + "names the unknown projectile '" + shot.BulletUID + "'");
      }
      if (!std::isfinite(shot.ScatterAngle) || !std::isfinite(shot.Delay) || shot.Delay < 0.0f) {
        engine::Log::Warning(shotWhere + "has a scatter or delay that is not a usable number");
      }
    }
  }
}

bool GunsSO::FromJson(const engine::Json& json, GunsSO& out, std::string& error) {
  if (!CatalogJson::Read(json, out, error, "GunsSO")) return false;
  out.Validate();
  return true;
}

}  // namespace QV
