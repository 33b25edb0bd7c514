#include "game/combat/hud/ICombatAlerts.h"

#include <utility>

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

namespace {
template <class T>
void Keep(std::vector<T>& list, T entry) {
  // At 1024 entries the oldest 512 go in one erase, leaving 513 after the push, so the cost of
  // shifting is not paid on every call.
  if (list.size() >= HeadlessCombatAlerts::kKept)
    list.erase(list.begin(), list.begin() + HeadlessCombatAlerts::kKept / 2);
  list.push_back(std::move(entry));
}
}  // namespace

void HeadlessCombatAlerts::ShowDangerAlert(bool bShow) {
  Keep(DangerAlerts, bShow);
  bDangerShown = bShow;
}

void HeadlessCombatAlerts::ShowEmoji(int PlayerUID, int Type) { Keep(Emoji, EmojiCall{PlayerUID, Type}); }

}  // namespace QV
