/*
 * Routes disposal and activation of a game object according to what it carries. An object with a
 * PoolObject goes through TheObjectPool, while others are released by the asset registry or
 * handled by the engine. CustomDestroy chooses between PoolDestroy and ADestroy, and the calls
 * that dispose of or switch an object first turn away null and anything already being destroyed.
 */
#include "framework/pool/PoolExtensionMethods.h"

#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/pool/PoolObject.h"
#include "framework/pool/TheObjectPool.h"

namespace HBPlugin {

namespace {

bool Usable(const engine::GameObject* object) { return object != nullptr && !object->IsDestroyRequested(); }

}  // namespace

void PoolExtensionMethods::PoolDestroy(engine::GameObject* object) {
  if (!Usable(object)) {
    engine::Log::Error(
        "[ERROR] Custom Destroy on Destroed Game Object " + (object ? object->Name() : std::string("null")), object);
    return;
  }
  if (auto* po = object->GetComponent<PoolObject>()) {
    TheObjectPool::PutBack(po);
  } else {
    engine::Destroy(object);
  }
}

void PoolExtensionMethods::ADestroy(engine::GameObject* object) {
  if (!Usable(object)) return;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(object->GetWorld());
  if (registry.IsInstance(object)) {
    registry.ReleaseInstance(object);
  } else {
    engine::Destroy(object);
  }
}

engine::GameObject* PoolExtensionMethods::PoolInstantiate(engine::GameObject* /*object*/, std::string_view tag,
                                                          const glm::vec3& position, const glm::quat& rotation) {
  return TheObjectPool::Get(tag, position, rotation, true);
}

void PoolExtensionMethods::PoolSetActive(engine::GameObject* object, bool active) {
  if (!Usable(object)) {
    engine::Log::Error("[ERROR] Custom Destroy on Destroed Game Object", object);
    return;
  }
  if (auto* po = object->GetComponent<PoolObject>()) {
    // The pool finds the object by its slot, so an idle one, whose slot is empty, is left as it
    // is.
    TheObjectPool::SetActive(po->PoolTag, po, active);
  } else {
    object->SetActive(active);
  }
}

void PoolExtensionMethods::CustomDestroy(engine::GameObject* object) {
  if (!Usable(object)) return;
  const auto* po = object->GetComponent<PoolObject>();
  // A PoolObject that never went through Init still has PoolID -1 and an empty tag. It is disposed
  // of as an ordinary object here, whereas PoolDestroy would pass it to the pool manager.
  if (po != nullptr && po->PoolID >= 0 && !po->PoolTag.empty()) {
    PoolDestroy(object);
  } else {
    ADestroy(object);
  }
}

}  // namespace HBPlugin
