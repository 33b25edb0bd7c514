#pragma once
// How a pawn grows as it levels up in battle: its scale by level, and the skills every level-up
// grants.
//
// JSON form: {"LevelScaleCurve": {"Keys": [{"Time", "Value", "InTangent", "OutTangent"}, ...]},
// "LvlUpSkills": ["UID", ...]}.

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/tween/AnimationCurve.h"

namespace QV {

class AllSkillsSO;

class LevelUpConfigSO {
 public:
  /// Level (as the curve's time) to pawn scale.
  engine::AnimationCurve LevelScaleCurve;
  /// Skill UIDs of the skill catalogue applied on every level gained, in order.
  std::vector<std::string> LvlUpSkills;

  /// The curve's value at `level`; 1 (unchanged size) for a curve without keys, and for a value
  /// that is not a positive finite number, so a bad curve never shrinks a pawn to nothing.
  float GetScale(int level) const;

  /// Logs (does not refuse) authoring slips: no keys, a key whose value is not positive, and, when
  /// `Skills` is given, a level-up skill it does not hold.
  void Validate(const AllSkillsSO* Skills = nullptr) const;

  /// The registry's reader (CatalogJson rules), then Validate without skills.
  static bool FromJson(const engine::Json& json, LevelUpConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("LevelScaleCurve", LevelScaleCurve);
    v("LvlUpSkills", LvlUpSkills);
  }
};

}  // namespace QV
