/*
 * Builds the battle version of the mech visual and joins an instance of it to a pawn. A mech comes
 * either from Create, which instantiates the registered template, or from Attach, which takes one
 * made earlier; both give it the same pose. ConstructAndDress then waits for the parts to be
 * mounted and calls Dress, which links the mech, its guns and its effects to the pawn. Dress
 * depends on that order, since it looks up the mounted gun parts.
 */
#include "game/combat/visuals/CombatMechVisuals.h"

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "framework/effects/DisableAfterPlay.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/screen/TweenExplosion.h"
#include "game/combat/visuals/CombatPawnVisual.h"
#include "game/combat/visuals/GunVisual.h"
#include "game/combat/visuals/VFXHeroSteps.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/core/mech/FMech.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"
#include "game/core/templates/MechPartTemplates.h"
#include "game/core/templates/MechVisualTemplate.h"

namespace QV {

using ESlot = Davud::EMechSlot;

void CombatMechVisuals::Register(engine::AssetRegistry& Registry) {
  RegisterMechPartTemplates(Registry);
  RegisterMechVisualTemplate(Registry);
  Registry.RegisterTemplate(kAddress, [](engine::GameObject& root) { BuildTemplate(root); });
}

void CombatMechVisuals::BuildTemplate(engine::GameObject& Root) {
  BuildMechVisual(Root);
  // Goes on before CombatPawnVisual, whose Awake looks for it on this object; without it no parts
  // are thrown at death.
  Root.AddComponent<TweenExplosion>();
  Root.AddComponent<CombatPawnVisual>();
  engine::GameObject* steps = engine::GameObject::Create("Steps", &Root);
  auto* particles = steps->AddComponent<engine::ParticleSystem>();
  particles->Main.Loop = true;
  particles->Main.StartLifetime = 1.5f;
  particles->Main.StartSpeed = 0.0f;
  particles->Main.StartSize = 0.35f;
  // Six marks a second, each living 1.5 seconds, keep about 9 on show; with a start speed of 0
  // they do not drift on their own.
  particles->Emission.RateOverTime = 6.0f;
  steps->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(
      engine::Material::Create("Particles/Ground", "M_Steps"));
  // Idle until Dress gives it a ParentHero; until then its Update returns at once.
  steps->AddComponent<VFXHeroSteps>();
}

namespace {

void Pose(engine::GameObject& root) {
  // Part templates stand along +y with their front along +z; in the battle plane heights rise
  // toward -z and a pawn heads along its +y: a quarter turn about x takes one to the other.
  engine::Transform& pose = root.GetTransform();
  // All three local values are overwritten, so nothing of an earlier pose carries over. A part
  // point at (0, 2, 1) ends at (0, 1.1, -2.2) from the pawn: turned to (0, 1, -2), then scaled by
  // 1.1.
  pose.SetLocalPosition(glm::vec3(0.0f));
  pose.SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
  pose.SetLocalScale(glm::vec3(CombatMechVisuals::kScale));
}

}  // namespace

Davud::Mech* CombatMechVisuals::Create(engine::GameObject* PawnRoot, std::shared_ptr<Davud::FMech> Data) {
  engine::GameObject* root = engine::AssetRegistry::Of(engine::World::Current()).Instantiate(kAddress, PawnRoot);
  if (root == nullptr) return nullptr;
  Pose(*root);
  auto* mech = root->GetComponent<Davud::Mech>();
  if (mech != nullptr) mech->SetFMECH(std::move(Data));
  return mech;
}

void CombatMechVisuals::Attach(engine::GameObject& PawnRoot, Davud::Mech& Mech) {
  // The false drops the old world placement, which Pose replaces in any case.
  Mech.Owner().SetParent(&PawnRoot, false);
  Pose(Mech.Owner());
}

void CombatMechVisuals::Dress(CombatPawn& Pawn, Davud::Mech& Mech) {
  if (engine::GameObject* body = Pawn.Owner().FindChild("Body")) body->SetActive(false);
  // A mech or visual the pawn already has is kept, but the steps below still work on the mech
  // passed in.
  if (!Pawn.MyMech) Pawn.MyMech = &Mech;
  auto* visual = Mech.Owner().GetComponent<CombatPawnVisual>();
  if (visual != nullptr && !Pawn.MyVisual) Pawn.MyVisual = visual;

  std::vector<Davud::MechPart*> guns;
  // Empty slots are skipped, so the list is packed the way the battle guns are: with no left gun,
  // the top gun takes index 0 and the right gun index 1. Changing this order would bind parts to
  // the wrong guns.
  for (const ESlot slot : {ESlot::L, ESlot::T, ESlot::R}) {
    if (Davud::MechPart* gun = Mech.GetGun(slot)) guns.push_back(gun);
  }
  const size_t battleGuns = Pawn.FirePower ? Pawn.FirePower->Guns.size() : 0;
  for (size_t i = 0; i < guns.size(); ++i) {
    engine::GameObject& part = guns[i]->Owner();
    auto* gunVisual = part.GetComponent<GunVisual>();
    if (gunVisual == nullptr) gunVisual = part.AddComponent<GunVisual>();
    // OnFire only switches on a flash that is off, so the flash has to turn itself off after
    // playing. The check keeps a second Dress from adding the component twice.
    if (gunVisual->MuzzleVFX && !gunVisual->MuzzleVFX->GetComponent<HBPlugin::DisableAfterPlay>()) {
      auto* done = gunVisual->MuzzleVFX->AddComponent<HBPlugin::DisableAfterPlay>();
      done->PS = gunVisual->MuzzleVFX->GetComponent<engine::ParticleSystem>();
    }
    // A part with no battle gun at its index gets null: it follows no shots but still loses its
    // idle effect.
    gunVisual->BeginPlay(i < battleGuns ? Pawn.FirePower->Guns[i].Get() : nullptr);
  }

  if (visual != nullptr) visual->BeginPlay(&Pawn, &Mech);
  if (engine::GameObject* steps = Mech.Owner().FindChild("Steps")) {
    if (auto* trail = steps->GetComponent<VFXHeroSteps>()) trail->ParentHero = &Pawn.Owner();
  }
}

engine::Routine CombatMechVisuals::ConstructAndDress(engine::Ref<CombatPawn> Pawn, engine::Ref<Davud::Mech> Mech) {
  if (!Mech) co_return;
  co_await Mech->ConstructCoroutine();
  // Both are tested again because the pawn or the mech may have been destroyed while the
  // construction was running.
  if (!Pawn || !Mech) co_return;
  Dress(*Pawn, *Mech);
}

}  // namespace QV
