/*
 * Turns a PawnSetup into a living pawn in the controller's world. Spawn instantiates the pawn
 * template, copies the setup into the pawn and its parts, hands the pawn to the controller, and
 * last attaches and dresses a battle mech visual if there is one. The controller and that visual
 * have to exist beforehand.
 */
#include "game/combat/CombatPawnFactory.h"

#include <algorithm>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/health/Health.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/pawns/MoveAimArrows.h"
#include "game/combat/visuals/CombatMechVisuals.h"
#include "game/combat/visuals/CombatPawnVisual.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/GunAimingVisual.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {

CombatPawn* CombatPawnFactory::Spawn(const PawnSetup& Setup, CombatPawnController& Controller) {
  engine::World& world = Controller.GetWorld();
  // With an empty HeroName and UID 7 the pawn is named "Pawn7".
  const std::string name =
      Setup.Player.HeroName.empty() ? "Pawn" + std::to_string(Setup.Player.UID) : Setup.Player.HeroName;
  engine::GameObject* root = engine::AssetRegistry::Of(world).Instantiate(CombatTemplates::Pawn(name));
  if (root == nullptr) return nullptr;
  root->GetTransform().SetPosition(Setup.Position);
  auto* pawn = root->GetComponent<CombatPawn>();
  pawn->FCPlayer = Setup.Player;
  pawn->DisableAfterDeathDelay = Setup.DisableAfterDeathDelay;
  pawn->LevelsProgressConfig = Setup.Levels;
  pawn->AIAgent = Setup.Agent;
  // A setup of 0 or less still gives 1 hit point.
  if (pawn->Health) pawn->Health->MaxHP = std::max(1, Setup.MaxHP);
  if (pawn->MoveComp) pawn->MoveComp->Speed = Setup.Speed;
  if (pawn->FirePower) pawn->FirePower->BeginPlay(pawn, Setup.Guns);
  if (pawn->AimingVisuals) pawn->AimingVisuals->BeginPlay(pawn->FirePower.Get());
  if (pawn->Arrows) pawn->Arrows->Move2D = pawn->MoveComp;
  // The controller revives the pawn, so hit points, speed and guns have to be in place before this
  // call.
  Controller.BeginPlay(pawn, Setup.Mech);
  // A battle mech visual (already built) goes on the pawn and comes alive with it.
  if (Setup.Mech != nullptr && Setup.Mech->Owner().GetComponent<CombatPawnVisual>() != nullptr) {
    // A visual already under this root is not attached again, but it is dressed either way.
    if (Setup.Mech->Owner().Parent() != root) CombatMechVisuals::Attach(*root, *Setup.Mech);
    CombatMechVisuals::Dress(*pawn, *Setup.Mech);
  }
  return pawn;
}

}  // namespace QV
