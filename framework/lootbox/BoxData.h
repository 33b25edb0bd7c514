#pragma once
// One reward table as authored: its UID and its weighted entries, in order.

#include <string>
#include <vector>

#include "framework/lootbox/GachaItem.h"

namespace HBPlugin {

struct BoxData {
  std::string BoxUID;
  std::vector<GachaItem> RewardsList;

  friend bool operator==(const BoxData&, const BoxData&) = default;

  template <class V>
  void Fields(V& v) {
    v("BoxUID", BoxUID);
    v("RewardsList", RewardsList);
  }
};

}  // namespace HBPlugin
