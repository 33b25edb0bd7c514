#pragma once
// Disposal that fits the object: pooled objects go back to their pool, asset instances are
// released, anything else is destroyed. Null results of the pool are passed on, never used.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace engine {
class GameObject;
}

namespace HBPlugin {

class PoolExtensionMethods {
 public:
  PoolExtensionMethods() = delete;

  /// Back to its pool when it carries a PoolObject, destroyed otherwise. A null object, or one
  /// already being destroyed, is logged and left alone.
  static void PoolDestroy(engine::GameObject* object);
  /// Released when the asset registry made it (which destroys it), destroyed otherwise; null is
  /// ignored.
  static void ADestroy(engine::GameObject* object);
  /// TheObjectPool::Get(tag, position, rotation, true); `object` plays no part. Null when the pool
  /// gave nothing.
  static engine::GameObject* PoolInstantiate(engine::GameObject* object, std::string_view tag,
                                             const glm::vec3& position, const glm::quat& rotation);
  /// Through the pool for a pooled object, directly otherwise. Null is logged.
  static void PoolSetActive(engine::GameObject* object, bool active);
  /// PoolDestroy for an object of a pool (PoolID >= 0 and a tag), ADestroy for any other; null is
  /// ignored.
  static void CustomDestroy(engine::GameObject* object);
};

}  // namespace HBPlugin
