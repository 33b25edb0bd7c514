/*
 * Keeps three forms of a mech in step: the player's stored FMech, the preview copy in
 * Mode.PreviewMech and the visual in Mode.ActiveMech. ResetDavud copies the stored mech into the
 * preview and gives that same shared object to the visual. SwitchPart then changes preview and
 * visual without touching the stored mech; Equip writes the stored one, EquipMissingGuns removes a
 * gun left in two stored slots, and ResetMechPart brings one place back to what is stored. Gun
 * indexes are -1 for left, 0 for top and 1 for right.
 */
#include "game/lobby/wardrobe/MechPreview.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/tween/TransformTweens.h"
#include "framework/ui/DragRotateTag.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/mech/ExtensionMethods.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"

namespace QV::MechPreview {

namespace {

using Davud::EMechSlot;
using Davud::FMech;
using Davud::FMechPart;
using EType = Davud::FMechPart::EType;

EMechSlot SlotOf(EType Type, int GunIndex) {
  return Type == EType::GUN ? Davud::ExtensionMethods::GetGunESlot(GunIndex) : EMechSlot::NONE;
}

FMech::Place* GunPlace(FMech& Mech, int Index) {
  if (Index == -1) return &Mech.LGun;
  if (Index == 0) return &Mech.TGun;
  return &Mech.RGun;
}

// Absent covers three cases: no place, a place without a part, and a part that is empty. The
// result points into the place and must not be used after the place is reset.
const FMechPart* Present(const FMech::Place* Place) {
  return Place != nullptr && Place->has_value() && !(*Place)->IsEmpty() ? &**Place : nullptr;
}

bool OwnsWithTab(const FMechPart* Part, int GunIndex) {
  Inventory* inv = UserInventory();
  return Part != nullptr && inv != nullptr && inv->HasPart(Part) && inv->HasTab(Part->Type, SlotOf(Part->Type, GunIndex));
}

// The preview's place of a kind: guns by index.
FMech::Place* PreviewPlace(LobbyGameMode& Mode, EType Type, int GunIndex) {
  if (!Mode.PreviewMech) return nullptr;
  if (Type == EType::GUN) return GunPlace(*Mode.PreviewMech, GunIndex);
  return Mode.PreviewMech->GetPlace(Type, EMechSlot::NONE);
}

void LoadOnPreview(LobbyGameMode& Mode, const FMechPart& Part, int GunIndex, bool bActive) {
  Davud::Mech* mech = Mode.ActiveMech.Get();
  if (mech == nullptr) return;
  mech->StartRoutine(mech->LoadPart(Part, SlotOf(Part.Type, GunIndex), bActive));
}

void SetLook(LobbyGameMode& Mode, EType Type, int GunIndex, bool bActive) {
  Davud::Mech* mech = Mode.ActiveMech.Get();
  if (mech == nullptr) return;
  if (Davud::MechPart* part = mech->GetPart(Type, SlotOf(Type, GunIndex))) mech->SetMaterial(bActive, part);
}

const char* SameUidLog(int Slot) {
  if (Slot == -1) return "Left gun had the same UID. Switching...";
  if (Slot == 1) return "Right gun had the same UID. Switching...";
  return "Top gun had the same UID. Switching...";
}

// The gun-swap rule for a gun chosen for slot S; true when two guns traded places.
bool SwapGuns(LobbyGameMode& Mode, const FMechPart& Part, int S) {
  if (Part.Type != EType::GUN || !Mode.PreviewMech) return false;
  FMech& preview = *Mode.PreviewMech;
  // No gun has index -2, so it can stand for no match.
  int other = -2;
  for (int candidate : {-1, 1, 0}) {
    if (candidate == S) continue;
    const FMechPart* gun = Present(GunPlace(preview, candidate));
    if (gun != nullptr && gun->UID == Part.UID) {
      other = candidate;
      break;
    }
  }
  if (other == -2) return false;
  engine::Log::Info(SameUidLog(other));
  FMech::Place& placeS = *GunPlace(preview, S);
  FMech::Place& placeO = *GunPlace(preview, other);
  // Copied first because the next line overwrites its place. With gun A on the right, B on the
  // left and A chosen for the left, the right takes B here and the left takes A further down.
  FMech::Place chosen = placeO;
  placeO = placeS;
  bool bReplaced = false;
  Inventory* inv = UserInventory();
  // The gun handed to the other slot may be one the player was only trying out. It is then
  // replaced by the player's stored gun for slot S, or by nothing if there is none.
  const FMechPart* received = Present(&placeO);
  if (received == nullptr || inv == nullptr || !inv->HasPart(received)) {
    engine::Log::Warning("Trying to set not owned gun into inactive slot!");
    const FMechPart* own = GetUserGunByIndex(S);
    placeO = own != nullptr ? FMech::Place(*own) : std::nullopt;
    bReplaced = true;
  }
  placeS = chosen;
  if (Davud::Mech* mech = Mode.ActiveMech.Get()) {
    mech->SwitchGuns(S, other);
    // SwitchGuns was given only the two slots, so a replaced gun still has to be loaded, or
    // removed when the place is now empty.
    if (bReplaced) {
      if (const FMechPart* gun = Present(&placeO)) {
        LoadOnPreview(Mode, *gun, other, false);
      } else if (mech->GetGun(SlotOf(EType::GUN, other)) != nullptr) {
        // Nothing of the player's to show there: the slot is emptied on the visual too.
        FMech::Place keep = placeO;
        // The visual was given the same FMech object, so the place's value is put back after the
        // call, whatever the call does to it.
        mech->DestroyPart(EType::GUN, other);
        placeO = keep;
      }
    }
  }
  return true;
}

// Maps an angle to the range from 0 up to 360: fmod keeps the sign, so -192 stays -192 and then
// becomes 168.
float WrapYaw(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  return wrapped;
}

}  // namespace

Davud::FMech* UserMech() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr && user->Data.MyMech ? &*user->Data.MyMech : nullptr;
}

Inventory* UserInventory() {
  if (!QVGameInstance::Exist()) return nullptr;
  User* user = QVGameInstance::I()->Usr.Get();
  return user != nullptr ? user->Inv.get() : nullptr;
}

bool SwitchPart(LobbyGameMode& Mode, const FMechPart& Part, int GunIndex, bool bOnShow) {
  const bool bSwapped = SwapGuns(Mode, Part, GunIndex);
  if (!bSwapped) {
    if (FMech::Place* place = PreviewPlace(Mode, Part.Type, GunIndex)) *place = Part;
    LoadOnPreview(Mode, Part, GunIndex, bOnShow);
  }
  if (bOnShow) RotateDavudTowards(Mode, Part.Type, GunIndex);
  // Comes after RotateDavudTowards, which calls SwitchSelectedMaterial, so this part's look is the
  // last one set.
  SetLook(Mode, Part.Type, GunIndex, bOnShow);
  return bSwapped;
}

// No value means the turntable stays as it is, as for the top gun.
std::optional<float> YawFor(EType Type, int GunSlot) {
  switch (Type) {
    case EType::BACKPACK: return -192.0f;
    case EType::BASE:
    case EType::COCKPIT: return 0.0f;
    case EType::GUN:
      if (GunSlot == 1) return -60.0f;
      if (GunSlot == -1) return 50.0f;
      return std::nullopt;
    case EType::OTHER: break;
  }
  return std::nullopt;
}

void RotateDavudTowards(LobbyGameMode& Mode, EType Type, int GunSlot) {
  if (const std::optional<float> yaw = YawFor(Type, GunSlot)) Rotate(Mode, *yaw);
  if (Davud::Mech* mech = Mode.ActiveMech.Get()) mech->SwitchSelectedMaterial(Type, GunSlot, false);
}

void Rotate(LobbyGameMode& Mode, float Degree) {
  HBPlugin::DragRotateTag* drag = Mode.DragRotation.Get();
  engine::GameObject* turntable = drag != nullptr ? drag->HeroVisual.Get() : nullptr;
  if (turntable == nullptr) return;
  engine::Transform& t = turntable->GetTransform();
  // Both angles are wrapped so that a reading of 300 equals a target of -60 and no needless tween
  // starts.
  if (engine::MathUtil::Approximately(WrapYaw(t.LocalEulerAngles().y), WrapYaw(Degree))) return;
  // Ends a turn still running, which would otherwise compete with the new one.
  engine::DOKill(t);
  engine::DOLocalRotate(t, {0.0f, Degree, 0.0f}, 0.5f);
}

bool Equip(const FMechPart& Part, int GunIndex) {
  FMech* user = UserMech();
  if (user == nullptr || Part.IsEmpty() || !OwnsWithTab(&Part, GunIndex)) return false;
  user->SetPart(Part, GunIndex);
  return true;
}

// Meant to follow Equip, which can leave one gun in two slots. With gun A moved from right to
// left, the right slot takes the gun previewed there if it is another gun, sits in no other stored
// slot and is owned with its tab; otherwise it is emptied.
void EquipMissingGuns(LobbyGameMode& Mode, const FMechPart& EquippedPart, int GunIndex) {
  FMech* user = UserMech();
  if (user == nullptr || EquippedPart.Type != EType::GUN) return;
  for (int index : {-1, 0, 1}) {
    if (index == GunIndex) continue;
    FMech::Place& place = *GunPlace(*user, index);
    const FMechPart* gun = Present(&place);
    if (gun == nullptr || gun->UID != EquippedPart.UID) continue;
    engine::Log::Info("Equipped gun was on another slot. Switching");
    const FMechPart* replacement = GetGunByIndex(Mode, index);
    bool bFree = replacement != nullptr && replacement->UID != EquippedPart.UID;
    for (int k : {-1, 0, 1}) {
      const FMechPart* held = k != index ? Present(GunPlace(*user, k)) : nullptr;
      // bFree is tested first, which keeps replacement from being read when it is null.
      if (bFree && held != nullptr && held->UID == replacement->UID) bFree = false;
    }
    if (bFree && OwnsWithTab(replacement, index)) {
      place = *replacement;
    } else {
      // Keeping it would mount one gun twice in battle: the slot is left empty instead.
      engine::Log::Error("Very wrong here!");
      place.reset();
    }
  }
}

bool HasEmptyPart(EType Type, int GunIndex) {
  Inventory* inv = UserInventory();
  FMech* user = UserMech();
  if (inv == nullptr || user == nullptr) return false;
  // For other types the answer is false even when the place is empty.
  if (Type != EType::GUN && Type != EType::BACKPACK) return false;
  if (!inv->HasTab(Type, SlotOf(Type, GunIndex))) return false;
  if (Type == EType::GUN) return Present(GunPlace(*user, GunIndex)) == nullptr;
  return Present(&user->Backpack) == nullptr;
}

// Returns true when the player has nothing stored there, in which case preview and visual are
// emptied. Otherwise a part is loaded only if its UID differs from the one shown.
bool ResetMechPart(LobbyGameMode& Mode, EType Type, int GunSlot, bool bOnShow) {
  FMech* user = UserMech();
  const FMechPart* own = nullptr;
  if (user != nullptr) own = Type == EType::GUN ? Present(GunPlace(*user, GunSlot)) : Present(user->GetPlace(Type, EMechSlot::NONE));
  FMech::Place* place = PreviewPlace(Mode, Type, GunSlot);
  if (own == nullptr) {
    if (place != nullptr) place->reset();
    if (Davud::Mech* mech = Mode.ActiveMech.Get()) {
      if (mech->GetPart(Type, SlotOf(Type, GunSlot)) != nullptr) mech->DestroyPart(Type, GunSlot);
    }
    return true;
  }
  const FMechPart* shown = Present(place);
  if (shown == nullptr || shown->UID != own->UID) {
    const FMechPart copy = *own;
    SwitchPart(Mode, copy, GunSlot, bOnShow);
  } else if (bOnShow) {
    SetLook(Mode, Type, GunSlot, true);
  }
  return false;
}

void ResetDavud(LobbyGameMode& Mode) {
  FMech* user = UserMech();
  if (user == nullptr) return;
  // A copy, so trying parts on doesn't alter the stored mech; the default skin below is likewise
  // filled in on the preview only.
  Mode.PreviewMech = std::make_shared<FMech>(*user);
  if (Mode.PreviewMech->ActiveSkin.empty()) Mode.PreviewMech->ActiveSkin = Davud::MechRegistry::Current().GetDefaultSkin();
  if (Davud::Mech* mech = Mode.ActiveMech.Get()) {
    // The mech gets its new data before construction starts.
    mech->SetFMECH(Mode.PreviewMech);
    mech->StartRoutine(mech->ConstructCoroutine());
    if (UILobby* hub = Mode.UILobby.Get()) hub->SetStats(mech);
  }
  Rotate(Mode, -30.0f);
}

void ResetActiveSkin(LobbyGameMode& Mode) {
  FMech* user = UserMech();
  Davud::Mech* mech = Mode.ActiveMech.Get();
  if (user == nullptr || mech == nullptr) return;
  const std::string skin = user->ActiveSkin.empty() ? Davud::MechRegistry::Current().GetDefaultSkin() : user->ActiveSkin;
  mech->SetActiveSkinAsync(skin, false);
}

void OnUpgradeSuccessful(LobbyGameMode& Mode, const HBPlugin::Item& UserItem, const FMechPart& PartData) {
  // Preview and stored mech are separate copies, so the new level is written to each. The result
  // tells whether the part with this UID was found.
  auto raise = [&](FMech& mech) {
    if (PartData.Type == EType::GUN) {
      for (int index : {0, -1, 1}) {
        FMech::Place& place = *GunPlace(mech, index);
        if (place && place->UID == UserItem.UID) {
          place->Lvl = UserItem.MaxAmount;
          return true;
        }
      }
      return false;
    }
    FMech::Place* place = mech.GetPlace(PartData.Type, EMechSlot::NONE);
    if (place == nullptr || !*place || (*place)->UID != UserItem.UID) return false;
    (*place)->Lvl = UserItem.MaxAmount;
    return true;
  };
  // The preview is raised before the visual, which shares it, is told to update its stats.
  if (Mode.PreviewMech && raise(*Mode.PreviewMech)) {
    if (Davud::Mech* mech = Mode.ActiveMech.Get()) {
      mech->UpdateStatsForMech();
      mech->Blink({1.0f, 0.85f, 0.2f, 1.0f}, 0.25f);
    }
  } else {
    engine::Log::Warning("Selected Item is not on ActiveMech!");
  }
  if (FMech* user = UserMech()) raise(*user);
  if (UILobby* hub = Mode.UILobby.Get()) hub->SetStats(Mode.ActiveMech.Get());
}

// Points into the preview, so the pointer must not be kept across a ResetDavud or a part switch.
const FMechPart* GetGunByIndex(const LobbyGameMode& Mode, int Index) {
  return Mode.PreviewMech ? Present(GunPlace(*Mode.PreviewMech, Index)) : nullptr;
}

const FMechPart* GetUserGunByIndex(int Index) {
  FMech* user = UserMech();
  return user != nullptr ? Present(GunPlace(*user, Index)) : nullptr;
}

}  // namespace QV::MechPreview
