#pragma once
// Small conversions of the mech model: gun index and mount slot, part kind and item type, and
// whether a loaded profile holds a usable mech.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "game/core/mech/FMech.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechSlot.h"

namespace Davud {

class ExtensionMethods {
 public:
  /// Gun index to slot: -1 L, 0 T, 1 R, any other NONE.
  static EMechSlot GetGunESlot(int SlotIdx);
  /// Slot to gun index: T 0, L -1, R 1; -2 for B, NONE and any other value.
  static int GetGunIndex(EMechSlot Slot);
  /// "PartBase", "PartCockpit", "PartBackpack", "PartGun"; empty for OTHER (and any other value).
  static std::string GetMechPartName(FMechPart::EType PartType);

  /// A profile record is usable: present, a non-empty `Name`, a `MyMech` present whose `Base` has
  /// a UID, and `StatsData` present. Works on any record with those members, each held by value,
  /// std::optional or (smart) pointer.
  template <class TUser>
  static bool IsValid(const TUser* User) {
    if (User == nullptr || User->Name.empty()) return false;
    const FMech* mech = Present(User->MyMech);
    if (mech == nullptr || !mech->Base || mech->Base->UID.empty()) return false;
    return Present(User->StatsData) != nullptr;
  }
  template <class TUser>
  static bool IsValid(const TUser& User) {
    return IsValid(&User);
  }

 private:
  template <class T>
  static const T* Present(const std::optional<T>& value) {
    return value ? &*value : nullptr;
  }
  template <class T>
  static const T* Present(const T* value) {
    return value;
  }
  template <class T>
  static const T* Present(const std::unique_ptr<T>& value) {
    return value.get();
  }
  template <class T>
  static const T* Present(const std::shared_ptr<T>& value) {
    return value.get();
  }
  template <class T>
  requires(!std::is_pointer_v<T>) static const T* Present(const T& value) { return &value; }
};

}  // namespace Davud
