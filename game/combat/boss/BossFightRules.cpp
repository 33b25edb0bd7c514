/*
 * Pure arithmetic and random draws for the boss fight, with bad input turned into a harmless
 * result. The one state carried between calls is the caller's PrevPercent.
 */
#include "game/combat/boss/BossFightRules.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Random.h"

namespace QV {

int BossFightRules::StrengtheningRounds(float& PrevPercent, float Share, float Step) {
  if (!std::isfinite(Share) || !std::isfinite(PrevPercent) || !std::isfinite(Step)) return 0;
  if (!(PrevPercent > Share) || !(Step > 0.0f)) return 0;
  // With step 0.25, a fall from 1.0 to 0.875 is half a step and rounds to 0, so PrevPercent stays;
  // a further fall to 0.625 makes 1.5 and earns 2.
  const float rounds = std::nearbyint((PrevPercent - Share) / Step);
  if (!(rounds > 0.0f)) return 0;
  PrevPercent = Share;
  // A step far smaller than any real one still gives a bounded count.
  return rounds >= 1000.0f ? 1000 : static_cast<int>(rounds);
}

float BossFightRules::Perfomance(float BossHealthShare, int PlayerRevives) {
  const float share = std::isfinite(BossHealthShare) ? std::clamp(BossHealthShare, 0.0f, 1.0f) : 1.0f;
  const int revives = std::max(PlayerRevives, 0);
  // Half the boss's health left and one revive: 0.45 + 0.05 = 0.5.
  return (1.0f - share) * 0.9f + 0.1f / static_cast<float>(revives + 1);
}

std::optional<float> BossFightRules::BossScale(float CurrentScale, float Coefficient) {
  if (!(Coefficient > 0.0f) || !std::isfinite(Coefficient) || !std::isfinite(CurrentScale)) return std::nullopt;
  // The floor can enlarge more than asked: 1 x 1.2 gives 1.5.
  return std::clamp(CurrentScale * Coefficient, kMinBossScale, kMaxBossScale);
}

std::vector<std::string> BossFightRules::DrawBossSkills(std::vector<std::string> Available) {
  std::vector<std::string> given;
  for (int draw = 0; draw < kBossSkillDraws && !Available.empty(); ++draw) {
    const int index = engine::Random::Range(0, static_cast<int>(Available.size()));
    if (Available[static_cast<size_t>(index)].empty()) continue;
    given.push_back(Available[static_cast<size_t>(index)]);
    // Taken out so a later draw cannot pick this entry again.
    Available.erase(Available.begin() + index);
  }
  return given;
}

}  // namespace QV
