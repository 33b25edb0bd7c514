#pragma once
// The arcade's own rules, apart from its game mode: the hit points a carried share of health
// gives, the skills a stage carries to the next one, the opponents' level target and the best
// run kept in "ArcadeBest".

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QV {

class ArcadeRules {
 public:
  /// Hit points for a carried share of `MaxHP`: the share times the maximum, rounded up, within
  /// 1 ... MaxHP. A share stored as the float of HP / MaxHP is read back as that HP (a float
  /// share slightly above the exact quotient does not add a hit point).
  static int CarriedHitPoints(float Share, int MaxHP);
  /// Every skill of the table taken at least once, repeated as often as taken, in table order.
  static std::vector<std::string> SelectedSkills(const std::map<std::string, int>& SkillsTable);
  /// The level opponents are lifted to: coefficient x the player's pawn level, to the nearest,
  /// ties to even. None without a player level or for a coefficient that gives no number.
  static std::optional<int> TargetLevel(float AILevelCoef, std::optional<int> PlayerLevel);
  /// The new "ArcadeBest": 0 once the chapter is complete (no stages left), otherwise the larger
  /// of the stored value and the stage index.
  static int BestScore(bool bStagesLeft, int StageIndex, int Stored);
};

}  // namespace QV
