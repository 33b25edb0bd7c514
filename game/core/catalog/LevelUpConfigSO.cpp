/*
 * Supplies a pawn's scale for a level from a curve and checks the level-up data. GetScale falls
 * back to 1 whenever the curve gives no usable size, which is why Validate only warns about bad
 * keys and FromJson still accepts the file.
 */
#include "game/core/catalog/LevelUpConfigSO.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {

float LevelUpConfigSO::GetScale(int level) const {
  // An empty curve evaluates to 0, and the pawn would vanish at its first level-up.
  if (LevelScaleCurve.Empty()) return 1.0f;
  const float scale = LevelScaleCurve.Evaluate(static_cast<float>(level));
  // Tests the evaluated result, not the keys, so whatever the curve returns, callers get a finite
  // scale above 0.
  if (!std::isfinite(scale) || scale <= 0.0f) return 1.0f;
  return scale;
}

void LevelUpConfigSO::Validate(const AllSkillsSO* Skills) const {
  if (LevelScaleCurve.Empty()) {
    engine::Log::Warning("LevelUpConfigSO: LevelScaleCurve has no keys; pawns keep their size (scale 1)");
  }
  const auto& keys = LevelScaleCurve.Keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    // !(x > 0) is also true for NaN, which x <= 0 would miss.
    if (!(keys[i].Value > 0.0f) || !std::isfinite(keys[i].Value)) {
      engine::Log::Warning("LevelUpConfigSO: " + CatalogJson::EntryPath("LevelScaleCurve.Keys", i) +
                           " has a scale that is not positive; scale 1 is used there");
    }
  }
  for (size_t i = 0; i < LvlUpSkills.size(); ++i) {
    const std::string& uid = LvlUpSkills[i];
    // Without `Skills`, as when called from FromJson, only empty names are reported. When it is
    // given, its OnEnable must have run, or Get finds nothing and every name is reported as
    // unknown.
    if (uid.empty() || (Skills != nullptr && Skills->Get(uid) == nullptr)) {
      engine::Log::Warning("LevelUpConfigSO: " + CatalogJson::EntryPath("LvlUpSkills", i) +
                           " names the unknown skill '" + uid + "'");
    }
  }
}

bool LevelUpConfigSO::FromJson(const engine::Json& json, LevelUpConfigSO& out, std::string& error) {
  if (!CatalogJson::Read(json, out, error, "LevelUpConfigSO")) return false;
  out.Validate();
  return true;
}

}  // namespace QV
