#pragma once
// The supply point between two arcade stages: what it offers and what that costs. Held by the
// supply point itself, which loads it from kDefaultAddress.
//
// JSON form: {"TotalSkills": 2, "HealCost": Item, "SkillCost": Item, "SkillCostMultiplier": float,
// "HealPercentToShowReminder": float}.

#include <string>

#include "engine/json/Json.h"
#include "framework/items/Item.h"

namespace QV {

class SupplyPointSO {
 public:
  /// Where the shipped asset is.
  static constexpr const char* kDefaultAddress = "config/arcade/SupplyPoint";

  /// Skill choices the point offers.
  int TotalSkills = 2;
  /// Price of a heal / of a skill choice.
  HBPlugin::Item HealCost;
  HBPlugin::Item SkillCost;
  /// Not read by the game.
  float SkillCostMultiplier = 0.0f;
  /// Not read by the game.
  float HealPercentToShowReminder = 0.0f;

  /// Logs (does not refuse) slips as warnings: no skills to offer, a price without type or UID, or
  /// a negative price.
  void Validate() const;

  /// The registry's reader (catalogue rules), then Validate.
  static bool FromJson(const engine::Json& json, SupplyPointSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("TotalSkills", TotalSkills);
    v("HealCost", HealCost);
    v("SkillCost", SkillCost);
    v("SkillCostMultiplier", SkillCostMultiplier);
    v("HealPercentToShowReminder", HealPercentToShowReminder);
  }
};

}  // namespace QV
