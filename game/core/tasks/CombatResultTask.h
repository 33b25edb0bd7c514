#pragma once
// Counts matches of the task's mode ("QM" or "ARCADE"; the boss duel never counts): "Play" one per match, "Win" one per
// win, "Kill" the player's kills.

#include <vector>

#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/tasks/ATaskImplementation.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

class DavudTaskMaster;

class CombatResultTask : public HBPlugin::ATaskImplementation {
 public:
  using ATaskImplementation::ATaskImplementation;
  ~CombatResultTask() override;

  /// Subscribes (true) or unsubscribes (false) on the master's relay.
  void ToggleSubscrptionToEvents(bool bSubscribe) override;
  void OnCombatResult(const CombatResult& Result);
  /// What a match adds to the task (0 when it does not count).
  int ProgressOf(const CombatResult& Result) const;
  static int PlaysCount(const CombatResult& Result);
  static int WinsCount(const CombatResult& Result);
  static int KillsCount(const CombatResult& Result);

 private:
  DavudTaskMaster* subscribedTo_ = nullptr;
};

}  // namespace QV
