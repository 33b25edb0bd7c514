// Notes on the assembly.
//
// Routines: ConstructCoroutine and LoadPart are often awaited from a caller's own routine, so they
// may run on after this visual is gone. Each keeps a handle to the visual and stops at the first
// wait after it is destroyed; the template load handle lives in a guard in the routine's frame,
// so it is released however the routine ends (finished, stopped, or its world gone). Template
// assets are therefore never left cached by a swap, and the instances go with their parts.
//
// Stats: whenever a part leaves (destroyed by a swap, a removal, a rebuild or with its carrier)
// the store is rebuilt from the FMech, so bonus stats never outlive their part. A removal empties
// the FMech's place before the part goes, so the rebuild already sees the mech without it.

#include "game/core/mechvisual/Mech.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/core/mech/ExtensionMethods.h"
#include "game/core/mechvisual/MechPart.h"

namespace Davud {
namespace {

constexpr const char* kPartsRoot = "Assets/QV/DAVUD/Prefabs/MechParts/";
constexpr const char* kSkinsRoot = "Assets/QV/DAVUD/ART/DavudSkins/";
constexpr glm::vec4 kNoTint{0.0f, 0.0f, 0.0f, 1.0f};

/// Releases a load handle when it goes out of scope, unless its registry has already ended.
template <class T>
class ScopedLoad {
 public:
  ScopedLoad(engine::AssetRegistry& registry, engine::AssetHandle<T> handle)
      : registry_(registry.weak_from_this()), handle_(std::move(handle)) {}
  ~ScopedLoad() { Release(); }
  ScopedLoad(const ScopedLoad&) = delete;
  ScopedLoad& operator=(const ScopedLoad&) = delete;

  const engine::AssetHandle<T>& Handle() const { return handle_; }
  bool IsDone() const { return handle_.IsDone(); }
  void Release() {
    if (handle_.Status() == engine::AssetStatus::None) return;
    if (auto registry = registry_.lock()) registry->Release(handle_);
  }

 private:
  std::weak_ptr<engine::AssetRegistry> registry_;
  engine::AssetHandle<T> handle_;
};

int GunIndexOfMountSlot(EMechSlot slot) {
  switch (slot) {
    case EMechSlot::R: return 1;
    case EMechSlot::L: return -1;
    default: return 0;
  }
}

/// The guns in building order: top, right, left.
struct GunStep {
  FMech::Place FMech::*Field;
  EMechSlot Slot;
};
constexpr std::array<GunStep, 3> kGunSteps = {
    {{&FMech::TGun, EMechSlot::T}, {&FMech::RGun, EMechSlot::R}, {&FMech::LGun, EMechSlot::L}}};

/// A part that is on its way out reads as no part.
MechPart* Live(MechPart* part) { return (part != nullptr && !part->IsGoing()) ? part : nullptr; }

}  // namespace

std::string Mech::GetPartAddress(FMechPart::EType Type, std::string_view VisualID) {
  const char* folder = "Bases/";
  switch (Type) {
    case FMechPart::EType::COCKPIT: folder = "Cockpits/"; break;
    case FMechPart::EType::BACKPACK: folder = "Backpacks/"; break;
    case FMechPart::EType::GUN: folder = "Guns/"; break;
    case FMechPart::EType::BASE:
    case FMechPart::EType::OTHER: break;
  }
  return std::string(kPartsRoot) + folder + std::string(VisualID) + ".prefab";
}

std::string Mech::GetSkinAddress(std::string_view uid, bool bLow) {
  return std::string(kSkinsRoot) + std::string(uid) + (bLow ? "_Low" : "") + ".jpg";
}

engine::AssetRegistry& Mech::Registry() const { return engine::AssetRegistry::Of(GetWorld()); }

// ---------------------------------------------------------------- lifecycle

void Mech::Awake() {
  if (ActiveMaterial) ActiveMaterial = engine::Material::Instantiate(*ActiveMaterial);
}

void Mech::OnDisable() {
  // A blink cut short by deactivation would otherwise leave the tint on and refuse every later one.
  EndBlink();
}

void Mech::OnDestroy() {
  ReleaseSkinLoad();
  const std::vector<engine::Ref<MechPart>> parts = AllParts;
  for (const engine::Ref<MechPart>& ref : parts) {
    MechPart* part = ref.Get();
    if (part == nullptr) continue;
    part->EventOnPartDestroy.Remove(this, &Mech::OnPartDismount);
    // Parts under this object die with it; only one left elsewhere needs sending off.
    if (!part->Owner().IsChildOf(&Owner())) part->DestroyPart();
  }
  AllParts.clear();
}

// ---------------------------------------------------------------- data and stats

void Mech::SetFMECH(FMech* mech) {
  Stats.Clear();
  ownedData_.reset();
  data_ = mech;
  UpdateStatsForMech();
}

void Mech::SetFMECH(std::shared_ptr<FMech> mech) {
  Stats.Clear();
  ownedData_ = std::move(mech);
  data_ = ownedData_.get();
  UpdateStatsForMech();
}

void Mech::UpdateStatsForMech() {
  Stats.Clear();
  if (data_ != nullptr) Stats = data_->GetStats();
}

const HBPlugin::ItemStore::TypeTable* Mech::GetStats(std::string_view Type) const {
  if (Type.empty()) return nullptr;
  return Stats.Get(Type);
}

float Mech::GetStat(std::string_view Type, std::string_view uid) const {
  const HBPlugin::Item* item = Stats.Get(Type, uid);
  return item != nullptr ? static_cast<float>(item->Amount) : 0.0f;
}

void Mech::PrintStats() const {
  if (!Stats.Data) return;
  for (const auto& [type, table] : *Stats.Data) {
    for (const auto& [uid, item] : table) engine::Log::Debug(item.ToString(), this);
  }
}

// ---------------------------------------------------------------- building

engine::Routine Mech::ConstructCoroutine() {
  const engine::Ref<Mech> self(this);
  // The FMech is read again after every load: the caller may change it meanwhile.
  if (data_ == nullptr) {
    engine::Log::Warning("Mech: nothing to build, no FMech is set", this);
    co_return;
  }
  co_await LoadPart(data_->Base, ESlot::NONE, true);
  if (!self || data_ == nullptr) co_return;

  if (data_->Cockpit) {
    co_await LoadPart(data_->Cockpit, ESlot::NONE, true);
    if (!self || data_ == nullptr) co_return;
  } else if (MechPart* cockpit = GetCockpit()) {
    cockpit->DestroyPart();
  }

  if (data_->Backpack) {
    co_await LoadPart(data_->Backpack, ESlot::NONE, true);
    if (!self || data_ == nullptr) co_return;
  } else if (MechPart* backpack = GetBackpack()) {
    backpack->DestroyPart();
  }

  for (const GunStep& step : kGunSteps) {
    if (data_->*step.Field) {
      co_await LoadPart(data_->*step.Field, step.Slot, true);
      if (!self || data_ == nullptr) co_return;
    } else if (MechPart* gun = GetGun(step.Slot)) {
      gun->DestroyPart();
    }
  }
}

engine::Routine Mech::LoadPart(std::optional<FMechPart> NewPart, ESlot SlotToSet, bool bActive) {
  if (!NewPart || NewPart->IsEmpty()) co_return;
  const engine::Ref<Mech> self(this);
  co_await engine::NextFrame{};
  if (!self) co_return;

  const std::string address = GetPartAddress(NewPart->Type, NewPart->VisualID);
  engine::AssetRegistry& registry = Registry();
  const ScopedLoad<engine::Template> load(registry, registry.LoadAsync<engine::Template>(address));
  while (!load.IsDone()) {
    co_await engine::NextFrame{};
    if (!self) co_return;
  }
  if (const engine::Template* tpl = load.Handle().Result()) {
    SetNewPartInner(*tpl, *NewPart, SlotToSet, bActive);
  } else {
    engine::Log::Warning(
        "Mech: the part '" + NewPart->UID + "' could not be loaded from '" + address + "': " + load.Handle().Error(),
        this);
  }
  OnPartLoaded.Raise(this);
}

void Mech::SetNewPartInner(const engine::Template& tpl, const FMechPart& part, ESlot slot, bool bActive) {
  engine::AssetRegistry& registry = Registry();
  engine::GameObject* instance = registry.Instantiate(tpl, &Owner(), false);
  if (instance == nullptr) return;
  MechPart* mounted = instance->GetComponent<MechPart>();
  if (mounted == nullptr) {
    engine::Log::Warning("Mech: the template '" + tpl.Address + "' has no MechPart; nothing is mounted", this);
    registry.ReleaseInstance(instance);
    return;
  }
  if (slot != ESlot::NONE) mounted->ParentSlot = slot;
  mounted->Data = part;
  SetPart(mounted);
  SetMaterial(bActive, mounted);
}

void Mech::SetPart(MechPart* NewPart) {
  switch (NewPart->Data.Type) {
    case FMechPart::EType::BASE: SetNewBase(NewPart); break;
    case FMechPart::EType::COCKPIT: SetNewCockpit(NewPart); break;
    case FMechPart::EType::BACKPACK: SetNewBackpack(NewPart); break;
    case FMechPart::EType::GUN: SetNewGun(NewPart); break;
    case FMechPart::EType::OTHER: break;
  }
  if (data_ != nullptr) data_->SetPart(NewPart->Data, GunIndexOfMountSlot(NewPart->ParentSlot));
  UpdateStatsForMech();
  NewPart->EventOnPartDestroy.Add(this, &Mech::OnPartDismount);
  AllParts.emplace_back(NewPart);
}

void Mech::SetNewBase(MechPart* NewPart) {
  MechPart* old = Live(Base.Get());
  Base = engine::Ref<MechPart>(NewPart);
  if (old != nullptr) {
    NewPart->RemountChildren(old);
    old->DestroyPart();
  }
  NewPart->Owner().SetParent(&Owner(), false);
}

void Mech::SetNewCockpit(MechPart* NewPart) {
  MechPart* base = Live(Base.Get());
  if (base == nullptr) {
    engine::Log::Error("Unable to add cokcpit without shoulders!", this);
    return;
  }
  MechPart* old = GetCockpit();
  if (old != nullptr) NewPart->RemountChildren(old);
  base->Mount(NewPart);
  if (old != nullptr) old->DestroyPart();
}

void Mech::SetNewBackpack(MechPart* NewPart) {
  MechPart* cockpit = GetCockpit();
  if (cockpit == nullptr) {
    engine::Log::Error("Unable to add backpack! There is not cockpit.", this);
    return;
  }
  MechPart* old = GetBackpack();
  if (old != nullptr) NewPart->RemountChildren(old);
  cockpit->Mount(NewPart);
  if (old != nullptr) old->DestroyPart();
}

void Mech::SetNewGun(MechPart* NewPart) {
  MechPart* cockpit = GetCockpit();
  if (cockpit == nullptr) {
    engine::Log::Error("Unable to add gun! There is not cockpit.", this);
    return;
  }
  MechPart* old = GetGun(NewPart->ParentSlot);
  cockpit->Mount(NewPart);
  if (old != nullptr && old != NewPart) old->DestroyPart();
}

void Mech::OnPartDismount(MechPart* Part) {
  const auto it = std::find_if(AllParts.begin(), AllParts.end(),
                               [Part](const engine::Ref<MechPart>& ref) { return ref.Get() == Part; });
  if (it == AllParts.end()) {
    engine::Log::Error("Unable to remove part! There is no such part in the list! " + Part->Data.UID, this);
  } else {
    AllParts.erase(it);
  }
  Part->EventOnPartDestroy.Remove(this, &Mech::OnPartDismount);
  if (Base.Get() == Part) Base.Reset();
  UpdateStatsForMech();
}

// ---------------------------------------------------------------- removing and moving

void Mech::DestroyPart(FMechPart::EType Type, int GunSlot) {
  MechPart* part = nullptr;
  if (Type == FMechPart::EType::BACKPACK) {
    part = GetBackpack();
  } else if (Type == FMechPart::EType::GUN && GunSlot >= -1 && GunSlot <= 1) {
    part = GetGun(ExtensionMethods::GetGunESlot(GunSlot));
  } else {
    return;
  }
  if (data_ != nullptr) data_->RemovePart(Type, GunSlot);
  if (part != nullptr) part->DestroyPart();
  UpdateStatsForMech();
}

void Mech::SwitchGuns(int Gun1, int Gun2) {
  const ESlot slot1 = ExtensionMethods::GetGunESlot(Gun1);
  const ESlot slot2 = ExtensionMethods::GetGunESlot(Gun2);
  if (slot1 == ESlot::NONE || slot2 == ESlot::NONE) {
    engine::Log::Error("Something's wrong!", this);
    return;
  }
  MechPart* cockpit = GetCockpit();
  // Both are taken before either moves: once the first is in, it would read as the second.
  MechPart* gun1 = GetGun(slot1);
  MechPart* gun2 = GetGun(slot2);
  const auto move = [&](MechPart* gun, ESlot to) {
    if (gun == nullptr || cockpit == nullptr) {
      engine::Log::Error("Error on mounting a gun!", this);
      return;
    }
    gun->ParentSlot = to;
    cockpit->Mount(gun);
  };
  move(gun1, slot2);
  move(gun2, slot1);
}

MechPart* Mech::GetPart(FMechPart::EType Type, ESlot ParentSlot) const {
  switch (Type) {
    case FMechPart::EType::BASE: return Live(Base.Get());
    case FMechPart::EType::COCKPIT: return GetCockpit();
    case FMechPart::EType::BACKPACK: return GetBackpack();
    case FMechPart::EType::GUN: return GetGun(ParentSlot);
    case FMechPart::EType::OTHER: break;
  }
  return nullptr;
}

MechPart* Mech::GetCockpit() const {
  MechPart* base = Live(Base.Get());
  return base != nullptr ? base->GetSlotChild(ESlot::T) : nullptr;
}

MechPart* Mech::GetBackpack() const {
  MechPart* cockpit = GetCockpit();
  return cockpit != nullptr ? cockpit->GetSlotChild(ESlot::B) : nullptr;
}

MechPart* Mech::GetGun(ESlot Slot) const {
  MechPart* cockpit = GetCockpit();
  if (cockpit == nullptr) return nullptr;
  if (Slot != ESlot::R && Slot != ESlot::L) Slot = ESlot::T;
  return cockpit->GetSlotChild(Slot);
}

// ---------------------------------------------------------------- materials

void Mech::SetMaterial(const std::shared_ptr<engine::Material>& material) {
  if (!material) {
    engine::Log::Error("Error! Trying to set null amterial!", this);
    return;
  }
  for (const engine::Ref<MechPart>& ref : AllParts) {
    if (MechPart* part = ref.Get()) part->SetNewMaterial(material);
  }
}

void Mech::SetMaterial(bool bActive, MechPart* Part) {
  if (Part == nullptr) return;
  Part->SetNewMaterial(bActive ? ActiveMaterial : InactiveMaterial);
  Part->ToggleOutline(bActive);
}

void Mech::SwitchSelectedMaterial(FMechPart::EType ActivePartType, int GunSlot, bool bSetAllActive) {
  for (const engine::Ref<MechPart>& ref : AllParts) {
    MechPart* part = ref.Get();
    if (part == nullptr) continue;
    bool active = true;
    if (!bSetAllActive) {
      if (ActivePartType != FMechPart::EType::GUN) {
        active = part->Data.Type == ActivePartType;
      } else {
        active = part->Data.Type == FMechPart::EType::GUN && ExtensionMethods::GetGunIndex(part->ParentSlot) == GunSlot;
      }
    }
    SetMaterial(active, part);
  }
}

void Mech::ToggleOutline(bool bEnable) {
  for (const engine::Ref<MechPart>& ref : AllParts) {
    if (MechPart* part = ref.Get()) part->ToggleOutline(bEnable);
  }
}

void Mech::Blink(const glm::vec4& color, float Time) {
  if (BlinkCoroutineHandle) return;
  // NaN or a negative time still blinks for one frame rather than feeding the clock garbage.
  const float seconds = Time > 0.0f ? Time : 0.0f;
  BlinkCoroutineHandle = StartRoutine(BlinkRoutine(color, seconds));
}

engine::Routine Mech::BlinkRoutine(glm::vec4 color, float time) {
  if (ActiveMaterial) ActiveMaterial->SetColor(kAddColor, color);
  co_await engine::WaitSeconds{time};
  if (ActiveMaterial) ActiveMaterial->SetColor(kAddColor, kNoTint);
  BlinkCoroutineHandle = {};
}

void Mech::EndBlink() {
  if (!BlinkCoroutineHandle) return;
  StopRoutine(BlinkCoroutineHandle);
  BlinkCoroutineHandle = {};
  if (ActiveMaterial) ActiveMaterial->SetColor(kAddColor, kNoTint);
}

// ---------------------------------------------------------------- skin

void Mech::SetActiveSkinAsync(const std::string& uid, bool bLow) {
  if (uid.empty()) return;
  if (data_ != nullptr) data_->ActiveSkin = uid;
  // A newer skin wins: the older load is cancelled and never applied over it.
  ReleaseSkinLoad();
  engine::AssetRegistry& registry = Registry();
  skinRegistry_ = registry.weak_from_this();
  skinHandle_ = registry.LoadAsync<engine::Sprite>(GetSkinAddress(uid, bLow));
  skinHandle_.OnCompleted(this,
                          [this, uid](const engine::AssetHandle<engine::Sprite>& handle) { ApplySkin(handle, uid); });
}

void Mech::ApplySkin(const engine::AssetHandle<engine::Sprite>& handle, const std::string& uid) {
  if (const engine::Sprite* sprite = handle.Result()) {
    // The texture is a record of its own, so the sprite can go back to the registry at once.
    SetActiveSkinTexture(engine::Texture::FromSprite(*sprite));
    lastSkinLoadSucceeded_ = true;
  } else {
    engine::Log::Warning("Mech: the skin '" + uid + "' could not be loaded: " + handle.Error(), this);
    lastSkinLoadSucceeded_ = false;
  }
  ReleaseSkinLoad();
  OnSkinLoaded.Raise();
}

void Mech::ReleaseSkinLoad() {
  if (skinHandle_.Status() != engine::AssetStatus::None) {
    if (auto registry = skinRegistry_.lock()) registry->Release(skinHandle_);
  }
  skinHandle_ = {};
}

bool Mech::IsSkinLoading() const { return skinHandle_.Status() == engine::AssetStatus::Loading; }

void Mech::SetActiveSkinTexture(std::shared_ptr<const engine::Texture> texture) {
  if (!texture || !ActiveMaterial) return;
  ActiveMaterial->SetMainTexture(std::move(texture));
}

}  // namespace Davud
