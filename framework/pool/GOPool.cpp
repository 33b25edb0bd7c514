/*
 * Moves pooled objects between an idle queue and a table of slots. Get takes the front of the
 * queue, activates the object and files it under its PoolID; SetBack and ReclaimLatest empty the
 * slot, deactivate the object and append it to the queue. AddObject fixes the PoolID when the
 * object is made, so the table must be long enough to hold that index. Activation and the begin
 * and end hooks may destroy the object, so the reference is tested again after them.
 */
#include "framework/pool/GOPool.h"

#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "framework/pool/IPoolObject.h"

namespace HBPlugin {

namespace {

void BeginPlay(engine::GameObject& go) {
  if (auto* play = go.GetComponent<IPoolObject>()) play->PoolBeginPlay();
}

void EndPlay(engine::GameObject& go) {
  if (auto* play = go.GetComponent<IPoolObject>()) play->PoolEndPlay();
}

}  // namespace

GOPool::GOPool(std::string tag, std::vector<engine::Template> prefabs, int size, ResizePolicy resize,
               engine::GameObject* parent)
    : Prefabs(std::move(prefabs)), Tag(std::move(tag)), Resize(resize), Parent(parent) {
  if (Prefabs.empty() || size <= 0 || Tag.empty()) return;
  ObjectsInUse.resize(static_cast<size_t>(size));
  PoolTransformn = engine::Ref<engine::GameObject>(engine::GameObject::Create(Tag, parent));
  for (int id = 0; id < size; ++id) AddObject(id);
}

void GOPool::AddObject(int id) {
  engine::GameObject* holder = PoolTransformn.Get();
  if (Prefabs.empty() || holder == nullptr) return;
  // With 3 templates and the counter at 3, the index is 3 % 3 = 0 and the counter becomes 1. The
  // counter moves on before the object is made, so a template that fails does not hold up the
  // others.
  const size_t index = static_cast<size_t>(LastInstantiatedPrefabIndex) % Prefabs.size();
  LastInstantiatedPrefabIndex = static_cast<int>(index) + 1;
  const engine::Template& prefab = Prefabs[index];

  engine::AssetRegistry& registry = engine::AssetRegistry::Of(holder->GetWorld());
  engine::GameObject* go =
      prefab.Build ? registry.Instantiate(prefab, holder) : registry.Instantiate(prefab.Address, holder);
  if (go == nullptr) {
    engine::Log::Error("[ERROR] Error while adding objects to the pool!", holder);
    return;
  }
  if (!prefab.Name.empty()) go->SetName(prefab.Name);
  auto* po = go->GetComponent<PoolObject>();
  if (po == nullptr) return;  // left as made: it never joins the pool
  // The slot number must be set before the object is queued, since Get and SetBack index
  // ObjectsInUse with it.
  po->Init(Tag, id);
  go->SetParent(holder, false);
  go->SetActive(false);
  AvailableObjects.emplace_back(po);
}

void GOPool::GrowSlots(size_t newSize) {
  if (newSize <= ObjectsInUse.size()) {
    engine::Log::Error("[ERROR] Unable to shrink Array! You may implement it if you want!");
    return;
  }
  ObjectsInUse.resize(newSize);
}

void GOPool::ReclaimLatest() {
  int latest = -1;
  for (size_t slot = 0; slot < ObjectsInUse.size(); ++slot) {
    const PoolObject* po = ObjectsInUse[slot].Get();
    if (po == nullptr) continue;
    // With activation times 2.0, 5.0 and 5.0 in slots 0 to 2, slot 1 wins, because the comparison
    // is strict.
    if (latest < 0 || po->ActivationTime > ObjectsInUse[static_cast<size_t>(latest)]->ActivationTime) {
      latest = static_cast<int>(slot);
    }
  }
  if (latest < 0) {
    engine::Log::Error("[ERROR] RemoveObjectFromUse:( " + Tag + " -1", PoolTransformn.Get());
    return;
  }
  engine::Ref<PoolObject> taken = ObjectsInUse[static_cast<size_t>(latest)];
  // The slot is emptied before the hook runs, so a SetBack called from inside the hook finds no
  // match and cannot queue the object a second time.
  ObjectsInUse[static_cast<size_t>(latest)].Reset();
  EndPlay(taken->Owner());
  if (!taken) return;  // the end-of-play hook destroyed it
  taken->Owner().SetActive(false);
  AvailableObjects.push_back(taken);
}

// Only dead entries at the front are removed, which is enough for Get; those further back stay
// until they reach the front.
void GOPool::DropDeadIdle() {
  while (!AvailableObjects.empty() && !AvailableObjects.front()) AvailableObjects.pop_front();
}

engine::GameObject* GOPool::Get(const glm::vec3& position, const glm::quat& rotation, bool place) {
  DropDeadIdle();
  if (AvailableObjects.empty()) {
    switch (Resize) {
      case ResizePolicy::REUSE: ReclaimLatest(); break;
      case ResizePolicy::GROW: {
        // The new object's id is the old table length: with 4 slots it gets id 4, and the table
        // then grows to 5 so that the id is in range.
        const size_t id = ObjectsInUse.size();
        AddObject(static_cast<int>(id));
        GrowSlots(id + 1);
        break;
      }
      case ResizePolicy::LIMIT: break;
    }
    DropDeadIdle();
  }
  if (AvailableObjects.empty()) return nullptr;

  engine::Ref<PoolObject> po = AvailableObjects.front();
  AvailableObjects.pop_front();
  engine::GameObject& go = po->Owner();
  if (place) {
    go.GetTransform().SetPosition(position);
    go.GetTransform().SetRotation(rotation);
  }
  // Placing comes first so that enable hooks see the final pose. PoolObject::OnEnable also stamps
  // the ActivationTime that ReclaimLatest compares.
  go.SetActive(true);
  if (!po) return nullptr;  // its own enable hooks destroyed it
  // Until this point the slot is empty, so a return attempted from an enable hook is ignored by
  // SetBack.
  if (po->PoolID >= 0 && static_cast<size_t>(po->PoolID) < ObjectsInUse.size()) {
    ObjectsInUse[static_cast<size_t>(po->PoolID)] = po;
  }
  BeginPlay(go);
  return po ? &go : nullptr;
}

void GOPool::SetBack(PoolObject* object) {
  if (object == nullptr) return;
  const int id = object->PoolID;
  if (id < 0 || static_cast<size_t>(id) >= ObjectsInUse.size()) {
    engine::Log::Error("[ERROR] ObjectsInUse Capacity is nit proper! PoolID: " + std::to_string(id) +
                           " Capacity: " + std::to_string(ObjectsInUse.size()),
                       object);
    return;
  }
  // Only the object that holds the slot is taken back: a second return finds the slot empty.
  if (ObjectsInUse[static_cast<size_t>(id)].Get() != object) return;
  ObjectsInUse[static_cast<size_t>(id)].Reset();

  // The raw pointer cannot show that the hook destroyed the object; a Ref taken beforehand can.
  engine::Ref<PoolObject> po(object);
  EndPlay(object->Owner());
  if (!po) return;
  engine::GameObject& go = po->Owner();
  // A caller may have attached the object elsewhere, so it is brought back under the holder, where
  // Count sees it again.
  if (engine::GameObject* holder = PoolTransformn.Get()) go.SetParent(holder, false);
  go.SetActive(false);
  AvailableObjects.push_back(po);
}

// The object keeps its slot and stays handed out even while inactive; it is not queued until
// SetBack.
void GOPool::SetActive(int id, bool active) {
  if (id < 0 || static_cast<size_t>(id) >= ObjectsInUse.size()) return;
  if (PoolObject* po = ObjectsInUse[static_cast<size_t>(id)].Get()) po->Owner().SetActive(active);
}

int GOPool::Count() const {
  const engine::GameObject* holder = PoolTransformn.Get();
  return holder != nullptr ? static_cast<int>(holder->ChildCount()) : 0;
}

bool GOPool::HasAvailableObjects() const {
  // The whole queue is searched because a dead entry at the front may hide a live one behind it.
  for (const auto& po : AvailableObjects) {
    if (po) return true;
  }
  return false;
}

// The holder and the length of the slot table survive. A GROW pool can therefore make new objects
// afterwards, with ids that continue from the old length, while a LIMIT pool has nothing more to
// give.
void GOPool::Clear() {
  for (auto& po : AvailableObjects) {
    if (po) engine::Destroy(&po->Owner());
  }
  for (auto& po : ObjectsInUse) {
    if (po) engine::Destroy(&po->Owner());
    po.Reset();
  }
  AvailableObjects.clear();
}

}  // namespace HBPlugin
