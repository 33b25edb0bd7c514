/*
 * Judges whether an effect record can be run and undone. Check returns the first problem it meets
 * as a phrase that callers append to the record's path, so the order of its tests decides which
 * one is reported.
 */
#include "game/core/catalog/FEffect.h"

#include <algorithm>
#include <cmath>

namespace QV {

bool FEffect::IsKnownKind(std::string_view Kind) {
  return std::find(KnownKinds.begin(), KnownKinds.end(), Kind) != KnownKinds.end();
}

std::string FEffect::Check(const FEffect& Effect) {
  if (Effect.UID.empty()) return "has no UID";
  if (!IsKnownKind(Effect.ImplUID)) return "has the kind '" + Effect.ImplUID + "', which the battle does not run";
  if (!std::isfinite(Effect.Duration)) return "has a duration that is not a number";
  for (const float value : Effect.FVals) {
    if (!std::isfinite(value)) return "has a number that is not finite";
  }
  // A record without numbers counts as factor 1 and so passes the zero test below.
  const float first = Effect.FVals.empty() ? 1.0f : Effect.FVals.front();
  // These kinds are undone by dividing by their number, so 0 would divide by zero on removal.
  const std::string& kind = Effect.ImplUID;
  if ((kind == "SPEED_MF" || kind == "RANGE_MF" || kind == "DMG_MF" || kind == "RELOAD_MF") && first == 0.0f) {
    return "is a " + kind + " of factor 0, which cannot be undone";
  }
  if (kind == "MAXHP_MF") {
    if (Effect.FVals.size() < 2) return "is a MAXHP_MF without its two numbers (mode, amount)";
    // The first number is the mode and the second the amount: {1, 0} is reported, while {0, 0}
    // passes because its mode is not relative.
    if (Effect.FVals[0] != 0.0f && Effect.FVals[1] == 0.0f) return "is a relative MAXHP_MF of factor 0";
  }
  if (kind == "DELTA_HP" && Effect.FVals.empty()) return "is a DELTA_HP without a number";
  if ((kind == "ANIM_TRIGGER" || kind == "SPAWN_OBJECT") && Effect.SVals.empty()) {
    return "is a " + kind + " without a text";
  }
  return {};
}

}  // namespace QV
