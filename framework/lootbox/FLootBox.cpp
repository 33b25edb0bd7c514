/*
 * Copies a box that may be absent, recognises supply boxes by their UID, and checks or names a
 * box's state.
 */
#include "framework/lootbox/FLootBox.h"

#include "framework/lootbox/LootBoxConfigSO.h"

namespace HBPlugin {

FLootBox FLootBox::CopyOf(const FLootBox* Other) { return Other != nullptr ? *Other : FLootBox(); }

bool FLootBox::IsSupply() const {
  const std::string_view prefix = LootBoxConfigSO::SupplyBoxPrefix;
  return !UID.empty() && UID.starts_with(prefix);
}

bool FLootBox::HasKnownState() const {
  // The enumerators run from 0 to 4 without gaps, so a range test is enough: -1 and 5 both fail. A
  // state added after READY_TO_OPEN needs this upper bound moved.
  const auto raw = static_cast<int32_t>(State);
  return raw >= static_cast<int32_t>(EState::NONE) && raw <= static_cast<int32_t>(EState::READY_TO_OPEN);
}

std::string ToString(FLootBox::EState state) {
  switch (state) {
    case FLootBox::EState::NONE: return "NONE";
    case FLootBox::EState::NEW: return "NEW";
    case FLootBox::EState::IDLE: return "IDLE";
    case FLootBox::EState::OPENING: return "OPENING";
    case FLootBox::EState::READY_TO_OPEN: return "READY_TO_OPEN";
  }
  return std::to_string(static_cast<int32_t>(state));
}

}  // namespace HBPlugin
