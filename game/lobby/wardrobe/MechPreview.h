#pragma once
// What the wardrobe does to the lobby's preview mech and to the player's own mech record.
//
// The preview is the lobby game mode's copy of the player's mech (`PreviewMech`, shown by
// `ActiveMech`); trying a part changes only that copy. Equipping writes the player's record
// (`User::Data.MyMech`), which is stored when the wardrobe closes.
//
// Gun indices: -1 left, 0 top, 1 right.
//
// The gun-swap rule: a gun chosen for slot S that already stands in another slot O of the
// preview (looked for left, right, top, skipping S) trades places with S's gun; slot O keeps
// that gun only when the player owns it, else it takes the player's own gun of slot S. So a gun
// never stands in two slots of the preview.

#include <optional>
#include <string>

#include "framework/items/Item.h"
#include "game/core/mech/FMech.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechSlot.h"

namespace QV {

class LobbyGameMode;
class Inventory;

namespace MechPreview {

/// The player's record (null without the application instance or a record).
Davud::FMech* UserMech();
/// The player's inventory (null without the application instance).
Inventory* UserInventory();

/// Shows Part on the preview in the place of its kind (guns: of GunIndex), applying the gun-swap
/// rule first; turns the turntable toward it when bOnShow. True only when two guns swapped.
bool SwitchPart(LobbyGameMode& Mode, const Davud::FMechPart& Part, int GunIndex, bool bOnShow);
/// The yaw the turntable turns to for a kind and gun slot; none for the top gun.
std::optional<float> YawFor(Davud::FMechPart::EType Type, int GunSlot);
/// Turns the turntable toward the part and highlights that part of the preview.
void RotateDavudTowards(LobbyGameMode& Mode, Davud::FMechPart::EType Type, int GunSlot);
/// Tweens the turntable to local yaw Degree in 0.5 s unless it is there already.
void Rotate(LobbyGameMode& Mode, float Degree);
/// Writes Part into the player's record (guns at GunIndex); false, nothing written, unless the
/// player owns the part and the wardrobe tab of its slot.
bool Equip(const Davud::FMechPart& Part, int GunIndex);
/// After a gun went into GunIndex: every other slot of the player's record that held the same
/// gun takes the preview's gun of that slot when the player owns it and its tab, else is
/// emptied, so one gun is never in two slots of the record.
void EquipMissingGuns(LobbyGameMode& Mode, const Davud::FMechPart& EquippedPart, int GunIndex);
/// The player owns the tab of that slot and the record has nothing there (guns and backpack only).
bool HasEmptyPart(Davud::FMechPart::EType Type, int GunIndex);
/// The preview's place of that kind and slot shows the player's part again (removed when the
/// player has none). True when the preview's part was removed.
bool ResetMechPart(LobbyGameMode& Mode, Davud::FMechPart::EType Type, int GunSlot, bool bOnShow);
/// The preview becomes a fresh copy of the player's record and is rebuilt; the turntable turns to -30.
void ResetDavud(LobbyGameMode& Mode);
/// The preview shows the player's applied skin again.
void ResetActiveSkin(LobbyGameMode& Mode);
/// After an upgrade: the preview's part (when equipped there) and the player's part of that UID
/// take the new level (UserItem.MaxAmount); the preview blinks.
void OnUpgradeSuccessful(LobbyGameMode& Mode, const HBPlugin::Item& UserItem, const Davud::FMechPart& PartData);
/// The preview's / the player's gun at a gun index (-1 left, 0 top, any other right).
const Davud::FMechPart* GetGunByIndex(const LobbyGameMode& Mode, int Index);
const Davud::FMechPart* GetUserGunByIndex(int Index);

}  // namespace MechPreview
}  // namespace QV
