#pragma once
// The player's loot-box slots, and in the loot-box asset the slot template.
//
// A free slot is an absent entry (written as null) or a box without a UID. Stored form, in this
// order: Slots (array of box objects or null), SimultaneousOpeningBoxesCount.

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/lootbox/FLootBox.h"

namespace HBPlugin {

struct FLootBoxStore {
  std::vector<std::optional<FLootBox>> Slots;
  /// How many boxes that are not supply boxes may be OPENING at once.
  int32_t SimultaneousOpeningBoxesCount = 0;

  /// True for an absent entry or a box without a UID.
  static bool IsFree(const std::optional<FLootBox>& slot) { return !slot || slot->IsEmpty(); }

  friend bool operator==(const FLootBoxStore&, const FLootBoxStore&) = default;

  template <class V>
  void Fields(V& v) {
    v("Slots", Slots);
    v("SimultaneousOpeningBoxesCount", SimultaneousOpeningBoxesCount);
  }
};

}  // namespace HBPlugin
