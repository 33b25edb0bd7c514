#pragma once
// Whether the content set holds together: every identifier one asset names (part UIDs, skins,
// loot boxes, reward tables, reward items, tabs, skills, scenes) exists where it is looked up, and
// every list the game draws from is not empty. The registry's loader logs each problem as a
// warning; the content tests require none.

#include <string>
#include <vector>

#include "framework/items/Item.h"
#include "game/core/notifications/BoxReminderId.h"

namespace HBPlugin {
class TaskConfigSO;
}

namespace QV {

class Configs;
class SupplyPointSO;

class ContentCheck {
 public:
  /// The resource UIDs the inventory keeps.
  static constexpr const char* kResources[] = {"SOFT", "HARD", "RATING", "TASK_POINTS"};
  /// The wardrobe-tab UIDs the wardrobe's six tabs ask for.
  static constexpr const char* kTabs[] = {"GUN_L", "GUN_T", "GUN_R", "BASE", "COCKPIT", "BACKPACK"};
  /// The task kinds the game's task factory makes.
  static constexpr const char* kTaskKinds[] = {"ResReceive", "ResSpend", "CombatResult", "UpgradePart", "OpenBox"};

  /// One line per problem of the registry's content ("<where>: <what>"); empty when it holds.
  static std::vector<std::string> Run(const Configs& Registry);
  /// The same for the daily-task asset: its kinds and conditions, its rewards and its road.
  static std::vector<std::string> RunTasks(const Configs& Registry, const HBPlugin::TaskConfigSO& Tasks);
  /// The same for the opening-box reminders' ids (QVNotifications::BoxReminderIds): each names a
  /// catalogue box and an id of its own in `FirstId`..`LastId`, and every catalogue box has one.
  static std::vector<std::string> RunNotifications(const Configs& Registry,
                                                   const std::vector<Notifications::BoxReminderId>& Ids, int FirstId,
                                                   int LastId);
  /// The same for the supply point's prices.
  static std::vector<std::string> RunSupplyPoint(const SupplyPointSO& SupplyPoint);

  /// Whether an item names something that exists: a known resource, a catalogue loot box, skin,
  /// tab or part of the item's part type. Appends "<where>: ..." to `Problems` when not.
  static bool CheckItem(const Configs& Registry, const HBPlugin::Item& Entry, const std::string& Where,
                        std::vector<std::string>& Problems);
  /// A price: a "Resource" currency ("SOFT" or "HARD") with a positive amount.
  static bool CheckPrice(const HBPlugin::Item& Price, const std::string& Where, std::vector<std::string>& Problems);
};

}  // namespace QV
