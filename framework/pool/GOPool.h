#pragma once
// One pool at run time: the objects made from its templates, the idle ones in a first-in
// first-out queue under the pool's holder object, the handed-out ones in slots indexed by their
// PoolID. Owned by TheObjectPool; everything here runs on the main thread.
//
// An object destroyed by someone else reads as absent: its slot counts as empty and it is
// skipped in the queue.

#include <deque>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/pool/Pool.h"
#include "framework/pool/PoolObject.h"

namespace HBPlugin {

class GOPool {
 public:
  /// Makes `size` objects under a new holder named after `tag`, below `parent`. Without
  /// templates, with a size of 0 or less or with an empty tag the pool stays empty: it holds
  /// nothing and hands out nothing.
  GOPool(std::string tag, std::vector<engine::Template> prefabs, int size, ResizePolicy resize,
         engine::GameObject* parent);
  GOPool(const GOPool&) = delete;
  GOPool& operator=(const GOPool&) = delete;

  std::vector<engine::Template> Prefabs;
  /// The next object is made from Prefabs[LastInstantiatedPrefabIndex % count].
  int LastInstantiatedPrefabIndex = 0;
  std::string Tag;
  std::deque<engine::Ref<PoolObject>> AvailableObjects;
  std::vector<engine::Ref<PoolObject>> ObjectsInUse;
  ResizePolicy Resize = ResizePolicy::LIMIT;
  engine::Ref<engine::GameObject> Parent;
  /// The holder: idle objects live under it.
  engine::Ref<engine::GameObject> PoolTransformn;

  /// Hands out the object idle longest (after the policy had its say when none was idle):
  /// placed when `place`, activated, put in its slot, PoolBeginPlay called. Null when the pool
  /// has nothing to give.
  engine::GameObject* Get(const glm::vec3& position, const glm::quat& rotation, bool place);
  /// Takes an object back; an object whose slot is already empty (returned twice) is ignored.
  void SetBack(PoolObject* object);
  /// Activates or deactivates the object in slot `id`, when there is one.
  void SetActive(int id, bool active);
  /// Objects under the holder.
  int Count() const;
  bool HasAvailableObjects() const;
  /// Destroys every object of the pool, idle and handed out (at the end of the frame).
  void Clear();

 private:
  void AddObject(int id);
  void GrowSlots(size_t newSize);
  /// The REUSE step: takes back the handed-out object activated last (lowest slot on a tie).
  void ReclaimLatest();
  void DropDeadIdle();
};

}  // namespace HBPlugin
