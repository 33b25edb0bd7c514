#pragma once
// The skill catalogue and the weighted offer of new skills made when a pawn levels up.
//
// JSON form: {"Skills": [FSkill, ...], "MaxActiveSkills": 4, "AColors": [[r,g,b,a], ...],
// "BColors": ..., "CColors": ..., "DColors": ...}; a colour is four numbers in [0, 1] or a text
// "#RRGGBB" / "#RRGGBBAA".

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/json/Json.h"
#include "game/core/catalog/FSkill.h"

namespace QV {

class AllSkillsSO {
 public:
  /// UID to times taken by one owner.
  using OwnedSkills = std::map<std::string, int>;

  std::vector<FSkill> Skills;
  /// Active skills an owner may hold before kind D leaves the offers.
  int MaxActiveSkills = 4;
  /// Button gradient colours per kind (E uses A's).
  std::vector<glm::vec4> AColors, BColors, CColors, DColors;

  /// Builds the table: every skill under its UID in list order; a UID already present logs
  /// "Duplicated Skill! " + UID and keeps the first; a skill without UID is logged and left out
  /// of the table. Call again after changing `Skills`.
  void OnEnable();

  /// The skill of that UID; null for an empty or unknown UID or before OnEnable.
  const FSkill* Get(std::string_view uid) const;

  /// The offer: up to `amount` distinct skills drawn by weight from GetSkillsForLevel, each draw
  /// without the skills already taken. Shorter when fewer are eligible; empty for amount < 1.
  /// Pointers into `Skills`, valid while the catalogue lives unchanged.
  std::vector<const FSkill*> GetRandom(int amount, int level, const OwnedSkills& owned,
                                       const std::vector<std::string>& excluded, int ownedActiveSkills) const;
  /// One skill of `Skills` drawn uniformly; null when there is none.
  const FSkill* GetRandom() const;

  /// The skills that may be offered, in catalogue order: not excluded, unlocked at `level` (a
  /// negative level unlocks all), taken fewer than MaxAmount times, not kind D once
  /// `ownedActiveSkills` reaches MaxActiveSkills, weight above 0 (a zero weight is left out with
  /// the warning "Skill Weight is ZERO! -> Ignore skill " + UID; a negative one likewise).
  std::vector<const FSkill*> GetSkillsForLevel(int level, const OwnedSkills& owned,
                                               const std::vector<std::string>& excluded, int ownedActiveSkills) const;

  /// The sum of the positive weights (held at INT_MAX).
  static int GetTotalWeight(const std::vector<const FSkill*>& list);
  /// Draws r uniformly from [0, total) and returns PickWeighted(list, r); null (index -1) for an
  /// empty list or total < 1.
  static const FSkill* GetWeightedSkill(const std::vector<const FSkill*>& list, int total, int& outIndex);
  /// The skill whose share of [0, total) holds r: the first skill owns [0, w1), the second
  /// [w1, w1 + w2), and so on, so every skill wins exactly its weight's worth of values. Null
  /// (index -1) when r is outside [0, total of the list).
  static const FSkill* PickWeighted(const std::vector<const FSkill*>& list, int r, int& outIndex);

  /// The colours of a kind (A's for E); never null.
  const std::vector<glm::vec4>& GetColors(FSkill::EType Type) const;

  /// Draws `amount` times a pair uniformly from `list` (the weights are not used), removing each
  /// drawn pair from `list` and keeping its text when not empty. Stops early when `list` empties.
  static std::vector<std::string> GetRandomFrom(int amount, std::vector<std::pair<std::string, int>>& list);

  /// The registry's reader (CatalogJson rules; a colour that is not four numbers or a hex text
  /// rejects the file), then OnEnable.
  static bool FromJson(const engine::Json& json, AllSkillsSO& out, std::string& error);

 private:
  /// UID to index in `Skills`.
  std::map<std::string, size_t, std::less<>> table_;
};

}  // namespace QV
