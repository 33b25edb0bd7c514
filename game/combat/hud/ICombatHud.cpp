#include "game/combat/hud/ICombatHud.h"

namespace QV {

namespace {
HeadlessCombatHud& StandIn() {
  static HeadlessCombatHud standIn;
  return standIn;
}
ICombatHud* installed = nullptr;
}  // namespace

ICombatHud& ICombatHud::Current() { return installed != nullptr ? *installed : StandIn(); }

void ICombatHud::Install(ICombatHud* Hud) { installed = Hud; }

void HeadlessCombatHud::ShowDamageNumber(const glm::vec3&, int Delta, int) {
  ++DamageNumbers;
  LastDelta = Delta;
}

void HeadlessCombatHud::ShowHurtVignette(float) { ++HurtVignettes; }

int HeadlessCombatHud::ChooseSkill(const CombatPawnController&, const std::vector<const FSkill*>& Offer) {
  ++SkillChoices;
  return Offer.empty() ? -1 : 0;
}

}  // namespace QV
