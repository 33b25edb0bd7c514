#pragma once
// Makes a pawn's mech look alive in battle: the base walks (or rolls, leaving wheel trails) while
// the pawn moves, the cockpit with its guns turns toward the aim while the body follows the
// movement, the mounted parts are thrown off when the pawn dies and put back at a revive. It
// sits on the mech visual and changes nothing in the fight.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}
namespace Davud {
class Mech;
}

namespace QV {

class CombatMovement2D;
class CombatPawn;
class TweenExplosion;

class CombatPawnVisual : public engine::Component {
 public:
  static constexpr const char* kMovingParameter = "bMoving";
  static constexpr const char* kBadParameters = "Bad parameters!";
  /// How thrown parts fly: radius, arc top (toward the camera) and share of the disable delay.
  static constexpr float kThrowRadius = 7.0f;
  static constexpr float kThrowHeight = -7.0f;
  static constexpr float kThrowTimeShare = 0.9f;
  static constexpr float kThrowSpinDegrees = 720.0f;

  engine::Ref<engine::Animator> BaseAnimController;
  /// The base's back mount point (wheel trails); none when the base has none.
  engine::Ref<engine::GameObject> WheelTrails;
  engine::Ref<TweenExplosion> ExplosionHelper;
  bool bMoving = false;
  bool bPrevMoving = false;
  int MovingKey = 0;
  engine::Ref<CombatPawn> MyPawn;
  engine::Ref<Davud::Mech> MyMech;
  /// The base's top mount point: the cockpit and everything on it.
  engine::Ref<engine::GameObject> CockpitRotation;
  engine::Ref<engine::GameObject> Base;
  engine::Ref<CombatMovement2D> MoveListen;

  /// Binds the visual to its pawn and mech (after the controller's start). Without a pawn it
  /// logs "Bad parameters!" and stays still.
  void BeginPlay(CombatPawn* CHero, Davud::Mech* MyMechToSet);
  /// Trails and outline off; the mounted parts thrown (the base stays).
  void HandleDeath();
  /// The thrown parts back in place and shown; trails and outline on.
  void Revive();
  /// Puts the base back under this visual after the revive offer borrowed it for its preview.
  void TakeBackBaseFromRevivePanel();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

 private:
  /// The animator forgets its parameters when its object comes back into the hierarchy, so the
  /// moving state is written again on the first frame after every enable.
  bool rewriteMoving_ = true;
};

}  // namespace QV
