#pragma once
// A loot box: a catalogue entry, or the player's copy in a slot. It unlocks over wall-clock
// time measured in UTC from `TimeLabel`, and when opened draws `RewardAmount` rewards from the
// reward table `GACHAuid`.
//
// Stored form, in this order: UID, OpenConditions (Item), GACHAuid, State (0..4), TimeLabel
// (ISO 8601 keeping its kind; the minimum date-time when unset), RewardAmount.

#include <cstdint>
#include <string>

#include "engine/time/DateTime.h"
#include "framework/items/Item.h"

namespace HBPlugin {

struct FLootBox {
  enum class EState : int32_t { NONE = 0, NEW = 1, IDLE = 2, OPENING = 3, READY_TO_OPEN = 4 };

  /// Box kind, the catalogue key; a supply box's begins with LootBoxConfigSO::SupplyBoxPrefix.
  std::string UID;
  /// `Amount`: whole seconds of unlocking elapsed; `MaxAmount`: seconds needed.
  Item OpenConditions;
  /// The reward table drawn when the box is opened.
  std::string GACHAuid;
  EState State = EState::NONE;
  /// UTC instant the unlock started, moved earlier by speed-ups; MinValue when unset.
  engine::DateTime TimeLabel;
  /// Draws per opened box.
  int32_t RewardAmount = 0;

  /// A copy of a box that may be absent: the empty box (a free slot's content) for null.
  static FLootBox CopyOf(const FLootBox* Other);

  /// True when `UID` is not empty and begins with the supply prefix (case-sensitive).
  bool IsSupply() const;
  /// True for a box without a UID, which stands for a free slot.
  bool IsEmpty() const { return UID.empty(); }
  /// Whether the unlock start is set.
  bool HasTimeLabel() const { return TimeLabel != engine::DateTime::MinValue(); }
  /// Whether `State` is one of the five named states (a damaged record may hold another value).
  bool HasKnownState() const;

  /// "SID_" + UID, the key of the box's display name.
  std::string NameKey() const { return "SID_" + UID; }

  friend bool operator==(const FLootBox&, const FLootBox&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("OpenConditions", OpenConditions);
    v("GACHAuid", GACHAuid);
    v("State", State);
    v("TimeLabel", TimeLabel);
    v("RewardAmount", RewardAmount);
  }
};

/// The state's name ("OPENING"), or its number for a value outside the five.
std::string ToString(FLootBox::EState state);

}  // namespace HBPlugin
