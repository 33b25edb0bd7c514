#include "game/combat/state/CombatPerfomance.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace QV {

float CombatPerfomance::Base(const CombatPlayerStatistics& Stats, int MaxPlayers) {
  // The count divides twice; a settings file with no players must not turn into NaN, which would
  // otherwise travel into the running average that sets the quick match's strength.
  if (MaxPlayers <= 0) {
    return 0.0f;
  }
  const float y = static_cast<float>(MaxPlayers);
  const float placeShare = (y - static_cast<float>(Stats.Place) + 1.0f) / y;
  const float killShare = static_cast<float>(Stats.Kills) / (0.2f * y);
  const float value = 0.7f * placeShare + 0.3f * killShare;
  if (!std::isfinite(value) || value <= 0.0f) {
    return 0.0f;
  }
  return value >= 1.0f ? 1.0f : value;
}

float CombatPerfomance::Finite(float Value, const char* What) {
  if (std::isfinite(Value)) {
    return Value;
  }
  engine::Log::Warning(std::string("Performance of ") + What + " is not a number; counted as 0");
  return 0.0f;
}

}  // namespace QV
