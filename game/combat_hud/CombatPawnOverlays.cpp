/*
 * Keeps a list pairing pawns with their overlays and brings it up to date in LateUpdate. A pass
 * runs in a fixed order: drop dead pairs, begin or end overlays whose pawn entered or left the
 * fight, then make overlays for live pawns that have none.
 */
#include "game/combat_hud/CombatPawnOverlays.h"

#include <algorithm>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat_hud/UICombatPawn.h"

namespace QV {

UICombatPawn* CombatPawnOverlays::OverlayOf(const CombatPawn* Pawn) const {
  for (const Entry& e : entries_) {
    if (e.Pawn.Get() == Pawn) return e.Overlay.Get();
  }
  return nullptr;
}

void CombatPawnOverlays::LateUpdate() { Refresh(); }

void CombatPawnOverlays::Refresh() {
  // Must come first: the loop below uses both references without checking them.
  std::erase_if(entries_, [](const Entry& e) {
    if (e.Pawn && e.Overlay) return false;
    if (UICombatPawn* overlay = e.Overlay.Get()) overlay->Owner().SetActive(false);  // its pawn is gone
    return true;
  });
  for (Entry& e : entries_) {
    const bool bInFight = e.Pawn->Owner().ActiveInHierarchy() && e.Pawn->Live();
    // Comparing with the last pass makes BeginPlay and EndPlay run only on a change, not every
    // frame.
    if (bInFight && !e.bInFight) e.Overlay->BeginPlay(e.Pawn.Get());
    if (!bInFight && e.bInFight) e.Overlay->EndPlay();
    e.bInFight = bInFight;
  }
  if (!OverlayTemplate.Build) return;
  for (const engine::Ref<CombatPawn>& pawn : CombatPawn::ActivePawns()) {
    if (!pawn || !pawn->Live() || OverlayOf(pawn.Get()) != nullptr) continue;
    engine::GameObject* parent = Layer ? Layer.Get() : &Owner();
    engine::GameObject* made = engine::AssetRegistry::Of(GetWorld()).Instantiate(OverlayTemplate, parent);
    UICombatPawn* overlay = made != nullptr ? made->GetComponent<UICombatPawn>() : nullptr;
    if (overlay == nullptr) {
      engine::Log::Error("CombatPawnOverlays: the overlay template has no UICombatPawn", this);
      return;
    }
    made->SetName("Overlay_" + std::to_string(pawn->FCPlayer.UID));
    overlay->BeginPlay(pawn.Get());
    // Stored as already in the fight, since BeginPlay has just run; with false, the next pass
    // would begin it a second time.
    entries_.push_back(Entry{pawn, engine::Ref<UICombatPawn>(overlay), true});
  }
}

}  // namespace QV
