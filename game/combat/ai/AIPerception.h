#pragma once
// What an opponent sees: the objects whose colliders are inside its trigger, by layer, in order of
// entry. Only pawns ("Movable") and pickups ("Pickup") are asked for.

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace QV {

class CombatPawn;

class AIPerception : public engine::Component {
 public:
  static constexpr const char* kLostSight = "Something went wrong here! Object in sight! ";

  std::map<int, std::vector<engine::Ref<engine::GameObject>>> ObjectsInSight;
  int MovableLayerIndex = -1;
  int PickupLayerIndex = -1;

  /// The perception's own trigger never meets this collider (its own pawn's).
  void IgnoreCollider(const engine::Collider2D* Collider);
  /// The pickup in sight nearest to the perception (first on ties); null when none.
  engine::GameObject* GetNearestPickup() const;
  /// The nearest pawn in sight whose TeamID differs from `IgnoreTeam` (any team when it is below
  /// 0), visible only when `bVisibleOnly`; null when none.
  CombatPawn* GetNearestPawn(int IgnoreTeam, bool bVisibleOnly) const;
  bool HasPickupInSight() const { return GetNearestPickup() != nullptr; }

 protected:
  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace QV
