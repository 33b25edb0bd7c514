#pragma once
// Whether the content holds what the battle names: the effects and skills it applies by UID, the
// opponents' active skills, the pawn level track, and projectiles, guns and effects it can run
// (every projectile ends, every object an effect or projectile leaves has a template, no
// multiplier that could not be undone).

#include <string>
#include <vector>

namespace HBPlugin {
class ProgressConfigSO;
}

namespace QV {

class Configs;

class CombatContentCheck {
 public:
  /// Effects the battle applies by UID: revive protection, the supply point's reload, the heal
  /// pickups and heals (those an opponent's death leaves among them), the boss's armour, and the
  /// experience pickup's.
  static constexpr const char* kEffects[] = {"INVULNERABILITY", "INSTANT_RELOADING", "FullHeal", "Heal",
                                             "HEAL_20",         "HEAL_40",           "REPAIR_30", "HugeArmor",
                                             "XP_SMALL"};
  /// Active skills the opponents use by UID (the rules of AIController).
  static constexpr const char* kOpponentSkills[] = {"DASH",         "INSTANT_RELOADING", "MINES",
                                                    "INVISIBILITY", "INVULNERABILITY",   "FULL_HEAL"};
  /// Address of the pawn level track.
  static constexpr const char* kPawnLevelsAddress = "config/combat/PawnLevels";

  /// One line per problem ("<where>: <what>"); empty when the content holds. `Levels` may be null
  /// (then reported missing).
  static std::vector<std::string> Run(const Configs& Registry, const HBPlugin::ProgressConfigSO* Levels);
  /// Whether the battle's pools have a template of that tag (projectile UIDs included).
  static bool IsPoolTag(const Configs& Registry, const std::string& Tag);
};

}  // namespace QV
