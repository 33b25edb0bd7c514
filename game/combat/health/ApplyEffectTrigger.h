#pragma once
// An effect zone: gives its effects to the pawns whose hit points enter it, except the pawn of
// the player who placed it. A zone nobody placed (instigator below 0) gives nothing.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace QV {

class ApplyEffectTrigger : public engine::Component {
 public:
  std::vector<std::string> EffectUIDs;
  int InstigatorID = -1;

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace QV
