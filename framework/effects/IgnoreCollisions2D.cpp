/*
 * Walks the collider list once in Awake; colliders added to it later are not paired.
 */
#include "framework/effects/IgnoreCollisions2D.h"

#include "engine/physics2d/Physics2D.h"

namespace HBPlugin {

void IgnoreCollisions2D::Awake() {
  for (size_t i = 0; i < IgnoreUs.size(); ++i) {
    const engine::Collider2D* a = IgnoreUs[i].Get();
    if (a == nullptr) continue;
    // Starting past i visits each pair once: 0-1, 0-2, 1-2 for three entries.
    for (size_t j = i + 1; j < IgnoreUs.size(); ++j) {
      const engine::Collider2D* b = IgnoreUs[j].Get();
      if (b == nullptr || b == a) continue;
      engine::Physics2D::IgnoreCollision(a, b, true);
    }
  }
}

}  // namespace HBPlugin
