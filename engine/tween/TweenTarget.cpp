/*
 * Pairs the given pointer as key with a life token, a transform using its owner's; null leaves
 * both empty.
 */
#include "engine/tween/TweenTarget.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

TweenTarget::TweenTarget(const Object* object) : key_(object) {
  if (object != nullptr) life_ = object->LifeToken();
}

TweenTarget::TweenTarget(const Transform* transform) : key_(transform) {
  if (transform != nullptr) life_ = transform->Owner().LifeToken();
}

}  // namespace engine
