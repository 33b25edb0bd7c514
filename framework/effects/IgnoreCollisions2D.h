#pragma once
// Makes a set of 2D colliders (the parts of one compound object) ignore one another, once, when
// the component is created.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics2d/Collider2D.h"

namespace HBPlugin {

class IgnoreCollisions2D : public engine::Component {
 public:
  /// Every pair of distinct colliders here is ignored; missing entries and repeats are skipped.
  std::vector<engine::Ref<engine::Collider2D>> IgnoreUs;

 protected:
  void Awake() override;
};

}  // namespace HBPlugin
