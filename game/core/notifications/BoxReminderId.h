#pragma once
// The reminder id an opening loot box is scheduled under, by the box's UID.

#include <string>

namespace Notifications {

struct BoxReminderId {
  std::string UID;
  int Id = 0;
};

}  // namespace Notifications
