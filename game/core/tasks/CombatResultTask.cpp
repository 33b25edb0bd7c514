/*
 * Turns a relayed match result into progress for one task. OnCombatResult asks ProgressOf for an
 * amount and passes on only a positive one, so a match that earns nothing never reaches
 * UpdateProgress.
 */
#include "game/core/tasks/CombatResultTask.h"

#include "game/core/tasks/TaskKindSupport.h"

namespace QV {

// Takes the handler off the master's event, which would otherwise keep a callback bound to a
// destroyed task.
CombatResultTask::~CombatResultTask() { ToggleSubscrptionToEvents(false); }

void CombatResultTask::ToggleSubscrptionToEvents(bool bSubscribe) {
  TaskKindSupport::Toggle(
      this, subscribedTo_, bSubscribe, [](DavudTaskMaster & m) -> auto& { return m.EventOnCombatResult; },
      &CombatResultTask::OnCombatResult, false);
}

void CombatResultTask::OnCombatResult(const CombatResult& Result) {
  const int progress = ProgressOf(Result);
  if (progress > 0) UpdateProgress(progress);
}

// The condition's Type must fit the mode before its UID picks the measure: "ARCADE" with "Kill"
// gives 3 for an arcade match with 3 kills and 0 for a quick match.
int CombatResultTask::ProgressOf(const CombatResult& Result) const {
  if (CurrentTaskState == nullptr || !CurrentTaskState->Progress) return 0;
  const HBPlugin::Item& condition = *CurrentTaskState->Progress;
  const bool counts = (condition.Type == "QM" && Result.Mode == ECombatMode::QUICK_MATCH) ||
                      (condition.Type == "ARCADE" && Result.Mode == ECombatMode::ARCADE);
  if (!counts) return 0;
  if (condition.UID == "Play") return PlaysCount(Result);
  if (condition.UID == "Win") return WinsCount(Result);
  if (condition.UID == "Kill") return KillsCount(Result);
  return 0;
}

int CombatResultTask::PlaysCount(const CombatResult& /*Result*/) { return 1; }

int CombatResultTask::WinsCount(const CombatResult& Result) {
  return Result.Result == CombatResult::EResult::WIN ? 1 : 0;
}

int CombatResultTask::KillsCount(const CombatResult& Result) { return Result.PlayerStats.Kills; }

}  // namespace QV
