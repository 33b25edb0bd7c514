#include "game/combat/modes/ArcadeRules.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace QV {

int ArcadeRules::CarriedHitPoints(float Share, int MaxHP) {
  if (MaxHP < 1) return 1;
  if (!std::isfinite(Share) || Share <= 0.0f) return 1;
  const double exact = static_cast<double>(Share) * static_cast<double>(MaxHP);
  // A float share of a whole number of hit points lands a hair above it (0.3f x 1000 is
  // 300.0000119): that hair is not a hit point of its own.
  const double up = std::ceil(exact - 1e-3);
  return static_cast<int>(std::clamp(up, 1.0, static_cast<double>(MaxHP)));
}

std::vector<std::string> ArcadeRules::SelectedSkills(const std::map<std::string, int>& SkillsTable) {
  std::vector<std::string> out;
  for (const auto& [uid, count] : SkillsTable) {
    for (int i = 0; i < count; ++i) out.push_back(uid);
  }
  return out;
}

std::optional<int> ArcadeRules::TargetLevel(float AILevelCoef, std::optional<int> PlayerLevel) {
  if (!PlayerLevel) return std::nullopt;
  const float target = AILevelCoef * static_cast<float>(*PlayerLevel);
  if (!std::isfinite(target)) return std::nullopt;
  return engine::MathUtil::RoundToInt(target);
}

int ArcadeRules::BestScore(bool bStagesLeft, int StageIndex, int Stored) {
  if (!bStagesLeft) return 0;
  return std::max(Stored, StageIndex);
}

}  // namespace QV
