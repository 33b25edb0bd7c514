/*
 * Runs an endless show on one mech visual: it builds a random mech, then replaces parts and skins
 * in two independent loops. Start launches ShowcaseStart, which starts both loops only after
 * construction has finished, so the first swapped parts find a mech to mount on. The visual can be
 * destroyed during any wait, so the routines look it up again through its handle afterwards.
 */
#include "game/core/mechvisual/MarchingDavudController.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "framework/items/ItemWithPrice.h"
#include "framework/pool/TheObjectPool.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"

namespace Davud {
namespace {

constexpr const char* kMovingKey = "bMoving";

}  // namespace

std::optional<FMechPart> MarchingDavudController::RandomPart() {
  FMechPart::EType type = FMechPart::EType::BASE;
  // The upper bound is exclusive; a draw of 1 falls to the default and keeps BASE.
  switch (engine::Random::Range(1, 5)) {
    case 2: type = FMechPart::EType::COCKPIT; break;
    case 3: type = FMechPart::EType::BACKPACK; break;
    case 4: type = FMechPart::EType::GUN; break;
    default: break;
  }
  // Casts the drawn 3 or 4 straight to the enum, so it depends on EPIC and LEGENDARY keeping those
  // values.
  const auto rarity = static_cast<FMechPart::ERarity>(engine::Random::Range(3, 5));
  return MechRegistry::Current().GetRndPartOfRarity(type, rarity);
}

EMechSlot MarchingDavudController::RndSlot() {
  switch (engine::Random::Range(1, 4)) {
    case 1: return EMechSlot::L;
    case 3: return EMechSlot::R;
    default: return EMechSlot::T;
  }
}

std::string MarchingDavudController::RandomSkin() const {
  // Range needs a non-empty list here: with 3 skins it draws 0, 1 or 2, each a valid index.
  if (!Skins.empty()) return Skins[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Skins.size())))];
  const std::vector<HBPlugin::ItemWithPrice>* catalogue = QV::Configs::GetSkins();
  if (catalogue != nullptr && !catalogue->empty()) {
    return (*catalogue)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(catalogue->size())))].Data.UID;
  }
  return QV::Configs::GetDefaultSkin();
}

void MarchingDavudController::Start() {
  if (!CurrentMech) {
    engine::Log::Error("MarchingDavudController: no mech to drive", this);
    return;
  }
  StartRoutine(ShowcaseStart());
}

engine::Routine MarchingDavudController::ShowcaseStart() {
  Mech* mech = CurrentMech.Get();
  if (mech == nullptr) co_return;
  mech_ = std::make_shared<FMech>(FMech::Random(""));
  // Comes before the skin request, because SetActiveSkinAsync also records the skin's id in the
  // FMech that is set at that moment.
  mech->SetFMECH(mech_);
  mech->SetActiveSkinAsync(RandomSkin(), false);
  // Waits until the parts have been loaded one after another; the skin loads alongside.
  co_await mech->ConstructCoroutine();
  if (!CurrentMech) co_return;
  WalkInPlace();
  StartRoutine(PartSwap(kPartSwapDelay));
  StartRoutine(SkinSwap(kSkinSwapDelay));
}

engine::Routine MarchingDavudController::PartSwap(float delay) {
  while (IsActiveAndEnabled()) {
    Mech* mech = CurrentMech.Get();
    if (mech == nullptr) co_return;
    std::optional<FMechPart> part = RandomPart();
    // Only guns have a choice of place; for other kinds NONE leaves the slot the part's template
    // came with.
    const EMechSlot slot = (part && part->Type == FMechPart::EType::GUN) ? RndSlot() : EMechSlot::NONE;
    // An empty draw makes LoadPart finish at once, so that round only waits. The delay starts
    // after the load, so swaps are further apart than 0.2 seconds when loading takes time.
    co_await mech->LoadPart(std::move(part), slot, true);
    if (!CurrentMech) co_return;
    // A swapped-in base brings its own animator, which has not been told to walk yet.
    WalkInPlace();
    co_await engine::WaitSeconds{delay};
  }
}

engine::Routine MarchingDavudController::SkinSwap(float delay) {
  while (IsActiveAndEnabled()) {
    Mech* mech = CurrentMech.Get();
    if (mech == nullptr) co_return;
    // A skin still loading when the next one is requested is dropped, so a load slower than the
    // delay never shows.
    mech->SetActiveSkinAsync(RandomSkin(), false);
    co_await engine::WaitSeconds{delay};
  }
}

void MarchingDavudController::WalkInPlace() const {
  const Mech* mech = CurrentMech.Get();
  const MechPart* base = mech != nullptr ? mech->Base.Get() : nullptr;
  // There is no base while none has been mounted, for example after its template failed to load.
  if (base == nullptr) return;
  engine::Animator* animator = base->Owner().GetComponent<engine::Animator>();
  if (animator != nullptr && animator->IsActiveAndEnabled()) animator->SetBool(kMovingKey, true);
}

void MarchingDavudController::SpawnExplosion() {
  engine::GameObject* points = ExplosionPoints.Get();
  // Without children there is no index to draw.
  if (points == nullptr || points->ChildCount() == 0) return;
  const auto index = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(points->ChildCount())));
  const engine::Transform& at = points->Child(index)->GetTransform();
  HBPlugin::TheObjectPool::Get(kExplosionTag, at.Position(), at.Rotation(), true);
}

engine::Routine MarchingDavudController::ExplosionCoroutine(float MinDelay, float MaxDelay) {
  while (IsActiveAndEnabled()) {
    SpawnExplosion();
    // Draws a new wait each round, so the explosions do not fall into a fixed rhythm unless both
    // bounds are equal.
    co_await engine::WaitSeconds{engine::Random::Range(MinDelay, MaxDelay)};
  }
}

}  // namespace Davud
