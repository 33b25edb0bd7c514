#pragma once
// The numbers of a boss fight, shared by the boss duel and the arcade's boss stages: how many
// strengthening rounds a loss of health earns, how big the boss grows, which skills it is given,
// and how a battle against it is scored.

#include <optional>
#include <string>
#include <vector>

namespace QV {

class BossFightRules {
 public:
  static constexpr float kMinBossScale = 1.5f;
  static constexpr float kMaxBossScale = 3.5f;
  /// Skills drawn for the boss from the settings' list.
  static constexpr int kBossSkillDraws = 4;
  /// The awake boss chases the player up to 35 units (squared distance).
  static constexpr float kAwakeMaxSqrDistanceToPlayer = 1225.0f;
  /// The duel's player starts at this level.
  static constexpr int kDuelPlayerLevel = 10;
  /// The skill pad's offer: skills left, price of "HARD" ("Resource").
  static constexpr int kSkillOfferSkillsLeft = 5;
  static constexpr int kSkillOfferPrice = 25;

  /// Strengthening rounds for a fall from `PrevPercent` to `Share` with `Step`: (prev - share) /
  /// step rounded to the nearest whole number, ties to even, in floats. No rounds for a rise, a
  /// step of 0 or less, or anything not a number. `PrevPercent` moves to `Share` only when rounds
  /// are earned, so small losses add up.
  static int StrengtheningRounds(float& PrevPercent, float Share, float Step);

  /// The boss battle's performance: (1 - the boss's health share) x 0.9 + 0.1 / (revives + 1),
  /// in floats. A share outside 0 ... 1 (or not a number) is limited to it; negative revives count
  /// as none.
  static float Perfomance(float BossHealthShare, int PlayerRevives);

  /// The boss's scale for a coefficient: scale x coefficient within 1.5 ... 3.5; none (the scale
  /// stays) for a coefficient of 0 or less or not a number.
  static std::optional<float> BossScale(float CurrentScale, float Coefficient);

  /// Up to kBossSkillDraws different skills of `Available`: each draw takes a uniform index into
  /// what is left; a non-empty entry is taken out and given, an empty one stays and the draw is
  /// lost. Draws go through engine::Random.
  static std::vector<std::string> DrawBossSkills(std::vector<std::string> Available);
};

}  // namespace QV
