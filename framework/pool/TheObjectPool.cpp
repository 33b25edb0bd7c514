/*
 * Keeps one GOPool per tag and serves them through static calls that first look up the registered
 * manager. Init indexes the scene objects, builds the described pools and finds the camera;
 * RuntimeAdd can build further pools later. Requests run from Get or PlayVFX through Take to
 * GOPool::Get, and returns run from PutBack through Return to GOPool::SetBack. Take and Return
 * share the list of tags whose exhaustion has been logged.
 */
#include "framework/pool/TheObjectPool.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace HBPlugin {

namespace {

TheObjectPool* Manager() { return TheObjectPool::Registered().Get(); }

}  // namespace

void TheObjectPool::Init() {
  for (const auto& object : SceneObjects) {
    if (object) SceneObjDic.emplace(object->Name(), object);  // repeated names: the first stays
  }
  for (const Pool& description : Pools) InitSinglePool(description);
  Cam = engine::Ref<engine::Camera>(engine::Camera::Main());
  // A missing camera does not stop the pools from working; PlayVFX alone depends on it, and
  // Camera() searches again on each use.
  if (!Cam) engine::Log::Warning("Unable to find main Camera on the scene!", this);
}

// Templates are builders, not inspectable objects: the only way to see what the first one puts on
// its root is to build it once, under an inactive holder so that nothing wakes, and throw it away.
bool TheObjectPool::FirstPrefabHasPoolObject(const engine::Template& prefab) {
  engine::GameObject* staging = engine::GameObject::Create("PoolTemplateCheck", &Owner());
  staging->SetActive(false);
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  engine::GameObject* probe =
      prefab.Build ? registry.Instantiate(prefab, staging) : registry.Instantiate(prefab.Address, staging);
  const bool has = probe != nullptr && probe->GetComponent<PoolObject>() != nullptr;
  // The probe goes with its holder, and at once, so neither lingers until the end of the frame.
  engine::DestroyImmediate(staging);
  return has;
}

void TheObjectPool::InitSinglePool(const Pool& description) {
  // Only the first template is checked; AddObject keeps objects of later ones out of the queue
  // when they lack a PoolObject. An empty template list skips the check and registers a pool that
  // hands out nothing, so Has is true for its tag.
  if (!description.Prefabs.empty() && !FirstPrefabHasPoolObject(description.Prefabs.front())) {
    engine::Log::Error("[ERROR] Missing PoolObject component! " + description.Tag, this);
    return;
  }
  // Tested before the emplace because building the GOPool would already instantiate a second set
  // of objects.
  if (PoolDict.contains(description.Tag)) {
    engine::Log::Warning("Pool '" + description.Tag + "' is described twice; the first description is used", this);
    return;
  }
  PoolDict.emplace(description.Tag, std::make_unique<GOPool>(description.Tag, description.Prefabs, description.Size,
                                                             description.Resize, &Owner()));
}

void TheObjectPool::Add(const engine::Template& prefab, int amount, ResizePolicy policy) {
  // The first description wins: adding a template with 5 objects and then again with 20 leaves 5
  // and the first policy.
  const bool described = std::any_of(Pools.begin(), Pools.end(), [&](const Pool& p) { return p.Tag == prefab.Name; });
  if (!described) Pools.push_back(Pool{prefab.Name, {prefab}, amount, policy});
}

void TheObjectPool::RuntimeAdd(const engine::Template& prefab, int amount, ResizePolicy policy) {
  // Pools is left untouched. A tag that already has a runtime pool keeps it, and InitSinglePool
  // logs a warning.
  InitSinglePool(Pool{prefab.Name, {prefab}, amount, policy});
}

GOPool* TheObjectPool::FindPool(std::string_view tag) const {
  // The map's transparent comparator accepts the string_view without building a string. The pools
  // sit behind unique_ptr, so a returned pointer stays valid while other pools are added.
  const auto found = PoolDict.find(tag);
  return found != PoolDict.end() ? found->second.get() : nullptr;
}

engine::Camera* TheObjectPool::Camera() {
  // The reference reads as null once the camera is destroyed, which triggers a new search. While
  // the old camera lives, a change of main camera goes unnoticed.
  if (!Cam) Cam = engine::Ref<engine::Camera>(engine::Camera::Main());
  return Cam.Get();
}

engine::GameObject* TheObjectPool::Take(std::string_view tag, const glm::vec3& position, const glm::quat& rotation,
                                        bool place) {
  if (tag.empty()) return nullptr;
  GOPool* pool = FindPool(tag);
  if (pool == nullptr) {
    engine::Log::Error(Owner().Name() + " [ERROR] Unable to Find Pool with TAG: " + std::string(tag), this);
    return nullptr;
  }
  engine::GameObject* go = pool->Get(position, rotation, place);
  // Null also covers an object destroyed by its own hooks during the hand-out, which is reported
  // in the same way.
  if (go == nullptr) {
    // Said once per dry spell: a LIMIT pool asked for every shot would otherwise flood the log.
    const std::string key(tag);
    if (std::find(exhaustedReported_.begin(), exhaustedReported_.end(), key) == exhaustedReported_.end()) {
      exhaustedReported_.push_back(key);
      engine::Log::Warning("Pool '" + key + "' (" + ResizePolicyName(pool->Resize) + ", " +
                               std::to_string(pool->ObjectsInUse.size()) +
                               " objects) has nothing to hand out; the caller gets null",
                           this);
    }
  }
  return go;
}

void TheObjectPool::Return(PoolObject& object) {
  GOPool* pool = FindPool(object.PoolTag);
  if (pool == nullptr) {
    engine::Log::Error(Owner().Name() + " [ERROR] Unable to Find Pool with TAG: " + object.PoolTag, this);
    return;
  }
  pool->SetBack(&object);
  // Lets Take warn again. A LIMIT pool of 5 asked 7 times refuses twice but logs once; after one
  // return and one more hand-out, the next refusal is logged anew.
  std::erase(exhaustedReported_, object.PoolTag);
}

engine::GameObject* TheObjectPool::Get(std::string_view tag, const glm::vec3& position, const glm::quat& rotation,
                                       bool place) {
  TheObjectPool* manager = Manager();
  return manager != nullptr ? manager->Take(tag, position, rotation, place) : nullptr;
}

engine::GameObject* TheObjectPool::Get(std::string_view tag, bool place) {
  // The quaternion constructor takes w first, so this is the identity rotation. With `place` false
  // neither value is used and the object keeps its last pose.
  return Get(tag, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), place);
}

bool TheObjectPool::IsOnScreen(const engine::Camera& camera, const glm::vec3& worldPosition) {
  // The edges count as outside: on a screen 1920 wide, x = 0 and x = 1920 both fail while x = 0.5
  // passes.
  const glm::vec3 screen = camera.WorldToScreenPoint(worldPosition);
  // NaN fails every comparison, so a point that does not project is off screen.
  return screen.x > 0.0f && screen.x < static_cast<float>(engine::Screen::Width()) && screen.y > 0.0f &&
         screen.y < static_cast<float>(engine::Screen::Height());
}

engine::GameObject* TheObjectPool::PlayVFX(std::string_view tag, const glm::vec3& position, const glm::quat& rotation) {
  TheObjectPool* manager = Manager();
  if (manager == nullptr) return nullptr;
  const engine::Camera* camera = manager->Camera();
  // The screen test precedes Take, so an unseen effect uses up no object and cannot set off the
  // exhaustion warning.
  if (camera == nullptr || !IsOnScreen(*camera, position)) return nullptr;
  return manager->Take(tag, position, rotation, true);
}

void TheObjectPool::PutBack(PoolObject* object) {
  TheObjectPool* manager = Manager();
  // The manager is tested before the object because the null-object message below uses it as its
  // log context.
  if (manager == nullptr) {
    engine::Log::Error("[ERROR] Trying to Put Back object to Pool -> But there is no TheObjectPool exists.", object);
    return;
  }
  if (object == nullptr) {
    engine::Log::Error("[ERROR] Trying to return NULL Object to the pool!", manager);
    return;
  }
  manager->Return(*object);
}

void TheObjectPool::SetActive(std::string_view tag, PoolObject* object, bool active) {
  TheObjectPool* manager = Manager();
  if (manager == nullptr || object == nullptr) return;
  // The pool acts on whatever sits in slot PoolID, so `tag` must be the object's own; another
  // pool's tag would switch a different object. An unknown tag is ignored without a log line,
  // unlike in Take and Return.
  if (GOPool* pool = manager->FindPool(tag)) pool->SetActive(object->PoolID, active);
}

bool TheObjectPool::Has(std::string_view tag) {
  const TheObjectPool* manager = Manager();
  return manager != nullptr && !tag.empty() && manager->FindPool(tag) != nullptr;
}

engine::GameObject* TheObjectPool::GetSceneObject(std::string_view name) {
  const TheObjectPool* manager = Manager();
  if (manager == nullptr) return nullptr;
  const auto found = manager->SceneObjDic.find(name);
  // Null stands both for an unknown name and for a listed object that has since been destroyed.
  return found != manager->SceneObjDic.end() ? found->second.Get() : nullptr;
}

engine::Transform* TheObjectPool::GetTransform() {
  TheObjectPool* manager = Manager();
  // The pointer belongs to the manager's owner and must not be kept beyond its life.
  return manager != nullptr ? &manager->Owner().GetTransform() : nullptr;
}

std::shared_ptr<engine::Material> TheObjectPool::GetMaterial(int index) {
  const TheObjectPool* manager = Manager();
  if (manager == nullptr || index < 0 || static_cast<size_t>(index) >= manager->Materials.size()) return nullptr;
  // The caller shares ownership, so the material outlives the manager if it is still held.
  return manager->Materials[static_cast<size_t>(index)];
}

}  // namespace HBPlugin
