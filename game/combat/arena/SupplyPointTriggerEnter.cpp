/*
 * Passes a collider's entry on to the subscribers together with the pad's own type.
 */
#include "game/combat/arena/SupplyPointTriggerEnter.h"

namespace QV {

void SupplyPointTriggerEnter::OnTriggerEnter2D(engine::Collider2D& other) {
  if (EventOnTriggerEnter.HasSubscribers()) EventOnTriggerEnter.Raise(MyType, other);
}

}  // namespace QV
