#include "game/combat/hud/ICombatAlerts.h"

namespace QV {

namespace {
ICombatAlerts* gInstalled = nullptr;

HeadlessCombatAlerts& StandIn() {
  static HeadlessCombatAlerts standIn;
  return standIn;
}
}  // namespace

ICombatAlerts& ICombatAlerts::Current() { return gInstalled != nullptr ? *gInstalled : StandIn(); }

void ICombatAlerts::Install(ICombatAlerts* Alerts) { gInstalled = Alerts; }

void HeadlessCombatAlerts::ShowDangerAlert(bool bShow) {
  DangerAlerts.push_back(bShow);
  bDangerShown = bShow;
}

void HeadlessCombatAlerts::ShowEmoji(int PlayerUID, int Type) { Emoji.push_back({PlayerUID, Type}); }

}  // namespace QV
