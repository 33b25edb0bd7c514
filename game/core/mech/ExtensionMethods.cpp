/*
 * Maps gun indexes to mount slots and back, and part kinds to item type names, by fixed switches
 * without state.
 */
#include "game/core/mech/ExtensionMethods.h"

namespace Davud {

EMechSlot ExtensionMethods::GetGunESlot(int SlotIdx) {
  switch (SlotIdx) {
    case -1: return EMechSlot::L;
    case 0: return EMechSlot::T;
    case 1: return EMechSlot::R;
    default: return EMechSlot::NONE;
  }
}

// The result -2 lies outside the gun indexes -1, 0 and 1, so passing it to GetGunESlot gives NONE.
int ExtensionMethods::GetGunIndex(EMechSlot Slot) {
  switch (Slot) {
    case EMechSlot::T: return 0;
    case EMechSlot::L: return -1;
    case EMechSlot::R: return 1;
    case EMechSlot::B:
    case EMechSlot::NONE: break;
  }
  return -2;
}

std::string ExtensionMethods::GetMechPartName(FMechPart::EType PartType) {
  switch (PartType) {
    case FMechPart::EType::BASE: return "PartBase";
    case FMechPart::EType::COCKPIT: return "PartCockpit";
    case FMechPart::EType::BACKPACK: return "PartBackpack";
    case FMechPart::EType::GUN: return "PartGun";
    case FMechPart::EType::OTHER: break;
  }
  return {};
}

}  // namespace Davud
