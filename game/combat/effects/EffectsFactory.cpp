/*
 * Turns an effect record into a ready behaviour object. A record first goes through Refusal, and
 * any text it returns is logged and ends the build. Otherwise the record's exact kind text picks
 * the class that Make creates and initialises. The caller owns the result, and null means that
 * nothing was built.
 */
#include "game/combat/effects/EffectsFactory.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/combat/effects/EffectKinds.h"

namespace QV {

namespace {
template <class T>
std::unique_ptr<EffectBase> Make(const FEffect& Data) {
  auto effect = std::make_unique<T>();
  effect->InitVals(Data);
  return effect;
}

// An empty value list does not count as zero, so a multiplier record without values passes this
// test.
bool FirstIsZero(const FEffect& Data) { return !Data.FVals.empty() && Data.FVals[0] == 0.0f; }
}  // namespace

std::string EffectsFactory::Refusal(const FEffect& Data) {
  const std::string& kind = Data.ImplUID;
  // Runs before the kind is looked at, so a NaN or an infinity in any value refuses the record
  // whatever its kind.
  for (float v : Data.FVals) {
    if (!std::isfinite(v)) return "Effect " + Data.UID + ": a number that is not finite";
  }
  if (kind == "DMG_MF" && FirstIsZero(Data)) return "Damage MF is 0! Not allowed yet)";
  if ((kind == "SPEED_MF" || kind == "RANGE_MF" || kind == "RELOAD_MF") && FirstIsZero(Data)) {
    return "Effect " + Data.UID + ": a " + kind + " of 0 cannot be undone";
  }
  // The second value matters only when the first is non-zero: values 1 and 0 are refused, while 0
  // and 0, or a single value, pass.
  if (kind == "MAXHP_MF" && Data.FVals.size() >= 2 && Data.FVals[0] != 0.0f && Data.FVals[1] == 0.0f) {
    return "Effect " + Data.UID + ": a relative MAXHP_MF of 0 cannot be undone";
  }
  return {};
}

std::unique_ptr<EffectBase> EffectsFactory::GetImplementation(const FEffect* Data) {
  if (Data == nullptr || Data->ImplUID.empty()) return nullptr;
  const std::string refusal = Refusal(*Data);
  if (!refusal.empty()) {
    engine::Log::Error(refusal);
    return nullptr;
  }
  const std::string& kind = Data->ImplUID;
  if (kind == "DELTA_HP") return Make<EffectDeltaHP>(*Data);
  if (kind == "SPEED_MF") return Make<EffectSpeedMF>(*Data);
  if (kind == "RANGE_MF") return Make<EffectRangeMF>(*Data);
  if (kind == "DMG_MF") return Make<EffectDamageMF>(*Data);
  if (kind == "MAXHP_MF") return Make<EffectMaxHPMF>(*Data);
  if (kind == "RELOAD_MF") return Make<EffectReloadSpeed>(*Data);
  if (kind == "INSTANT_RELOADING") return Make<EffectInstantReloading>(*Data);
  if (kind == "ADD_LIFE") return Make<EffectAddLife>(*Data);
  if (kind == "ANIM_TRIGGER") return Make<EffectAnimationTrigger>(*Data);
  if (kind == "ARMOR_MF") return Make<EffectArmor>(*Data);
  if (kind == "ADD_XP") return Make<EffectAddXP>(*Data);
  if (kind == "SPAWN_OBJECT") return Make<EffectSpawnObject>(*Data);
  if (kind == "INVISIBILITY") return Make<EffectInvisibility>(*Data);
  if (kind == "ADD_SKILL") return Make<EffectAddSkill>(*Data);
  // An unknown kind ends here without a log entry, unlike a refused record.
  return nullptr;
}

}  // namespace QV
