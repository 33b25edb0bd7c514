#pragma once
// A zone that spawns a pooled object when the hit points of someone other than its placer enter.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace QV {

class Health;

class SpawnObjectOnTrigger : public engine::Component {
 public:
  int InstigatorID = -1;
  int Damage = 100;
  /// The layer whose colliders set it off.
  std::string CollisionLayer = "Health";
  /// Pool tag of the object to spawn.
  std::string SpawnMe;

  virtual void SetInstigator(int Instigator);
  /// Stored rounded to the nearest integer (halves to even).
  virtual void SetDamage(float dmg);
  /// The spawned object (at the zone), or null.
  virtual engine::GameObject* OnObjectSpawned(Health* HPComp);

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace QV
