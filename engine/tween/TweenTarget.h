#pragma once
// What a tween works on: an identity used to find and kill tweens by target, and the life of the
// scene object behind it, so that a tween dies with its target.

#include <cstddef>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

class Transform;

class TweenTarget {
 public:
  TweenTarget() = default;
  TweenTarget(std::nullptr_t) {}
  /// An object or component: lives as long as it does.
  TweenTarget(const Object* object);
  /// A transform: identified by itself, lives as long as its object.
  TweenTarget(const Transform* transform);
  TweenTarget(const Transform& transform) : TweenTarget(&transform) {}

  /// The identity compared by kill-by-target and IsTweening; null for none.
  const void* Key() const { return key_; }
  bool HasLife() const { return life_ != nullptr; }
  /// False once the scene object behind the target is destroyed; true for a target without life.
  bool Alive() const { return life_ == nullptr || life_->Target != nullptr; }
  const std::shared_ptr<detail::LifeToken>& Life() const { return life_; }

 private:
  const void* key_ = nullptr;
  std::shared_ptr<detail::LifeToken> life_;
};

}  // namespace engine
