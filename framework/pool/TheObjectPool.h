#pragma once
// The scene's pools of reusable objects (effects, projectiles, damage numbers, flying icons),
// handed out by tag and returned instead of destroyed. A scene-bound manager: its pools are
// described in `Pools` before it wakes and built by Init; every object is made then, so handing
// out is a queue removal and returning a queue insertion.
//
// Every static operation does nothing (or returns null or false) when no pool manager exists.
// A null result is normal: an exhausted LIMIT pool, an unknown tag or an off-screen effect give
// one, and callers must test it (see framework/pool/README.md).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "framework/managers/AManager.h"
#include "framework/pool/GOPool.h"
#include "framework/pool/Pool.h"
#include "framework/pool/PoolObject.h"

namespace HBPlugin {

class TheObjectPool : public AManager<TheObjectPool> {
 public:
  /// The main camera, found by Init (and looked up again while absent), for the on-screen test.
  engine::Ref<engine::Camera> Cam;
  /// Pool descriptions, set before the manager wakes.
  std::vector<Pool> Pools;
  std::map<std::string, std::unique_ptr<GOPool>, std::less<>> PoolDict;
  /// Scene objects to be found by name, set before the manager wakes.
  std::vector<engine::Ref<engine::GameObject>> SceneObjects;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> SceneObjDic;
  /// Handed out by index (0: the invisibility material).
  std::vector<std::shared_ptr<engine::Material>> Materials;

  /// An object of the tag's pool, activated, and placed at the world pose when `place`. Null for
  /// an empty or unknown tag (logged) or an exhausted pool (logged once until an object returns).
  static engine::GameObject* Get(std::string_view tag, const glm::vec3& position, const glm::quat& rotation,
                                 bool place);
  /// The same at the origin with no rotation.
  static engine::GameObject* Get(std::string_view tag, bool place);
  /// Get with placing, only for a position strictly inside the main camera's screen; null (and
  /// nothing handed out) otherwise or without a camera.
  static engine::GameObject* PlayVFX(std::string_view tag, const glm::vec3& position, const glm::quat& rotation);
  /// Returns an object to its pool; a second return of the same object does nothing.
  static void PutBack(PoolObject* object);
  /// Activates or deactivates the object in `object`'s slot of the tag's pool, when it is there.
  static void SetActive(std::string_view tag, PoolObject* object, bool active);
  /// A pool exists for the tag (false for an empty tag).
  static bool Has(std::string_view tag);
  static engine::GameObject* GetSceneObject(std::string_view name);
  /// The manager's transform.
  static engine::Transform* GetTransform();
  /// Materials[index]; null when out of range.
  static std::shared_ptr<engine::Material> GetMaterial(int index);
  /// Strictly inside the camera's screen, no margins.
  static bool IsOnScreen(const engine::Camera& camera, const glm::vec3& worldPosition);

  /// Describes a pool of `prefab` (tag = its name) unless one of that tag is described; it is
  /// built by Init, so this is for calls before the manager wakes.
  void Add(const engine::Template& prefab, int amount, ResizePolicy policy);
  /// Builds such a pool at once.
  void RuntimeAdd(const engine::Template& prefab, int amount, ResizePolicy policy);
  /// The tag's runtime pool; null when none.
  GOPool* FindPool(std::string_view tag) const;

 protected:
  void Init() override;

 private:
  void InitSinglePool(const Pool& description);
  engine::GameObject* Take(std::string_view tag, const glm::vec3& position, const glm::quat& rotation, bool place);
  void Return(PoolObject& object);
  engine::Camera* Camera();
  bool FirstPrefabHasPoolObject(const engine::Template& prefab);

  // Tags whose exhaustion was reported; cleared when an object of the pool comes back.
  std::vector<std::string> exhaustedReported_;
};

}  // namespace HBPlugin
