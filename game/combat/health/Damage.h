#pragma once
// What a hitting object carries: the signed hit-point change of one hit and who caused it.
// Armed each time its object is enabled; with a lifetime it turns harmless (not invisible) when
// that runs out. A hit is handed to the hit points it meets; with bDestroyAfterImpact the object
// goes away after a hit that reached, never on meeting anything it cannot hit.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider2D;
}

namespace QV {

class Damage : public engine::Component {
 public:
  engine::Ref<engine::Collider2D> MyCollider;
  /// Negative harms.
  int Amount = 0;
  bool bDestroyAfterImpact = false;
  /// Seconds of active damage; 0 or less: unlimited.
  float Lifetime = 0.0f;
  int InstigatorID = -1;
  bool bFriendlyFire = false;
  float LifetimeLeft = 0.0f;

  void BeginPlay(int Instigator, bool FriendlyFire);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace QV
