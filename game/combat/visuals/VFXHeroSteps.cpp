/*
 * Copies the followed pawn's position and heading to the trail each frame.
 */
#include "game/combat/visuals/VFXHeroSteps.h"

#include <glm/trigonometric.hpp>

#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace QV {

void VFXHeroSteps::Awake() {
  if (!PS) PS = Owner().GetComponent<engine::ParticleSystem>();
}

void VFXHeroSteps::Update() {
  if (!ParentHero) return;
  const engine::Transform& hero = ParentHero->GetTransform();
  GetTransform().SetPosition(hero.Position() + glm::vec3(0.0f, 0.0f, kDepth));
  // Particle rotation is in radians with the opposite sign: a heading of 90 degrees gives about
  // -1.57.
  if (PS) PS->Main.StartRotation = -glm::radians(hero.EulerAngles().z);
}

}  // namespace QV
