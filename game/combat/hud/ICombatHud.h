#pragma once
// What the battle asks of its heads-up display: floating damage numbers, the hurt vignette and the
// human player's skill choice. The in-battle screens implement it; until they are installed, and
// in headless runs and tests, a stand-in answers by a fixed policy.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace QV {

class CombatPawnController;
struct FSkill;

class ICombatHud {
 public:
  virtual ~ICombatHud() = default;
  /// A floating number of `Delta` at a world position; `DirectionIndex` -1 for a heal.
  virtual void ShowDamageNumber(const glm::vec3& Position, int Delta, int DirectionIndex) = 0;
  /// The human player's hurt vignette for that many seconds.
  virtual void ShowHurtVignette(float Seconds) = 0;
  /// The index of the chosen skill in `Offer`, or -1 to leave the choice owed.
  virtual int ChooseSkill(const CombatPawnController& Controller, const std::vector<const FSkill*>& Offer) = 0;

  /// The installed display, or the headless stand-in when none is installed.
  static ICombatHud& Current();
  /// Installs a display (null puts the stand-in back). The caller keeps it alive while installed.
  static void Install(ICombatHud* Hud);
};

/// Answers without a screen: takes the first skill offered and counts what it was asked to show.
class HeadlessCombatHud : public ICombatHud {
 public:
  int DamageNumbers = 0;
  int HurtVignettes = 0;
  int SkillChoices = 0;
  /// The last damage number shown.
  int LastDelta = 0;

  void ShowDamageNumber(const glm::vec3& Position, int Delta, int DirectionIndex) override;
  void ShowHurtVignette(float Seconds) override;
  int ChooseSkill(const CombatPawnController& Controller, const std::vector<const FSkill*>& Offer) override;
};

}  // namespace QV
