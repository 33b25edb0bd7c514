/*
 * Copies five profile statistics into their labels, leaving the labels untouched while there is no
 * game instance.
 */
#include "game/lobby/UIStats.h"

#include <sstream>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/Stats.h"

namespace QV {

std::string UIStats::Format(float Value) {
  // Stream output drops trailing zeros, so 3.0 reads "3" where std::to_string would give
  // "3.000000".
  std::ostringstream out;
  out << Value;
  return out.str();
}

void UIStats::Refresh() {
  if (!QVGameInstance::Exist()) return;
  // Points at the label references rather than copying them.
  const std::pair<const engine::Ref<engine::Text>*, const char*> rows[] = {
      {&TotatBattles, Stats::QMTotalBattles}, {&TotalWins, Stats::QMTotalWins}, {&TotalKills, Stats::QMTotalKills},
      {&DoubleKills, Stats::DoubleKills},     {&TrippleKills, Stats::TrippleKills}};
  for (const auto& [label, key] : rows) {
    if (engine::Text* t = label->Get()) t->SetText(Format(QVGameInstance::GetStat(key)));
  }
}

}  // namespace QV
