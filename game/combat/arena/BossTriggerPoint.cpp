/*
 * Tests each entering collider by layer, listeners and then Accepts; any refusal leaves the object
 * active, so a later collider can still raise the wake.
 */
#include "game/combat/arena/BossTriggerPoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"

namespace QV {

void BossTriggerPoint::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!WakeLayers.Contains(other.Layer()) || !EventOnBossWake.HasSubscribers()) return;
  if (Accepts && !Accepts(other)) return;
  EventOnBossWake.Raise(other);
  Owner().SetActive(false);
}

}  // namespace QV
