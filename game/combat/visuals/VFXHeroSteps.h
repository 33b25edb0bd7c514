#pragma once
// Keeps a trail of step marks just under a pawn, the marks turned with the pawn's heading.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace QV {

class VFXHeroSteps : public engine::Component {
 public:
  /// How far under the pawn the marks lie (toward the ground, +z).
  static constexpr float kDepth = -0.1f;

  engine::Ref<engine::ParticleSystem> PS;
  /// The pawn followed.
  engine::Ref<engine::GameObject> ParentHero;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace QV
