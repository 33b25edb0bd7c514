#pragma once
// One loot-box reminder before it is scheduled: the box it is about and what it says when.

#include <string>

#include "engine/time/DateTime.h"

namespace Notifications {

struct ChestNotification {
  /// The box's UID; empty for the reminder of boxes ready to open.
  std::string UID;
  /// Delivery time, local.
  engine::DateTime DT;
  std::string Title;
  std::string Body;
};

}  // namespace Notifications
