#pragma once
// The human player's aim lines: one line per gun position (left, top, right) whose length is the
// gun's range and whose fill shows the reload. A line's drawn length is its object's local y
// scale; the lines start at the pawn and point along its up axis.

#include <array>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace QV {

class CombatFirePower;
class CombatGun;
class CombatMovement2D;

class GunAimingVisual : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> GunRangeLeft, ReloadingLeft, GunRangeTop, ReloadingTop, GunRangeRight,
      ReloadingRight;
  engine::Ref<CombatGun> LGun, TGun, RGun;
  engine::Ref<CombatMovement2D> MComp;
  engine::Ref<engine::GameObject> AimingLineParent;
  /// Reloading, ready.
  std::array<glm::vec4, 2> Colors{glm::vec4(1.0f, 0.6f, 0.2f, 0.6f), glm::vec4(0.3f, 1.0f, 0.4f, 0.8f)};

  void BeginPlay(CombatFirePower* MyFirePower);
  /// Re-draws the lines after range changes: 3 guns left/top/right, 2 left/right, 1 top.
  void UpdateSpriteLength(CombatFirePower* MyFirePower);
  /// Keeps the lines' world length as the pawn grows.
  void UpdateScale();

  /// Builds the lines under `Root` (for the pawn template).
  static GunAimingVisual* Build(engine::GameObject& Root);

 protected:
  void Update() override;
};

}  // namespace QV
