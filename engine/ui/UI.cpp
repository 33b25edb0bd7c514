/*
 * Creates UI objects, spells out their paths and copies whole subtrees. CloneSubtree works in
 * passes whose order matters: it makes all objects, then their components, then repoints
 * references, and only then restores the root's active flag. The node list pairs each original
 * object with its copy and drives the later passes, while the clone map carries the same pairs,
 * plus the component pairs, to the components that remap themselves.
 */
#include "engine/ui/UI.h"

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CloneMap.h"
#include "engine/ui/RectTransform.h"

namespace engine {

GameObject* UI::CreateElement(std::string name, GameObject* parent) {
  GameObject* go = GameObject::Create(std::move(name), parent);
  RectTransform::Of(*go);
  return go;
}

Canvas* UI::CreateCanvas(std::string name, int sortingOrder) {
  GameObject* go = CreateElement(std::move(name));
  auto* canvas = go->AddComponent<Canvas>();
  if (canvas != nullptr) canvas->SetSortingOrder(sortingOrder);
  return canvas;
}

std::string UI::PathOf(const GameObject& object) {
  std::string path = object.Name();
  for (const GameObject* go = object.Parent(); go != nullptr; go = go->Parent()) path = go->Name() + "/" + path;
  return path;
}

namespace {

struct Node {
  const GameObject* Original;
  GameObject* Copy;
};

void CopyObject(const GameObject& from, GameObject& to) {
  to.SetTag(from.Tag());
  to.SetLayer(from.Layer());
  const Transform& a = from.GetTransform();
  Transform& b = to.GetTransform();
  b.SetLocalPosition(a.LocalPosition());
  b.SetLocalRotation(a.LocalRotation());
  b.SetLocalScale(a.LocalScale());
}

}  // namespace

GameObject* UI::CloneSubtree(const GameObject& original, GameObject* parent) {
  // With the copy placed inside the original, the sweep below would meet its own copies as
  // children and keep growing.
  if (parent != nullptr && (parent == &original || parent->IsChildOf(&original))) {
    Log::Error("A subtree cannot be copied into itself", &original);
    return nullptr;
  }
  // Made inactive before anything is on it, so nothing in the copy wakes half-built.
  GameObject* root = GameObject::Create(original.Name() + "(Clone)", parent);
  root->SetActive(false);
  CopyObject(original, *root);

  std::vector<Node> nodes{{&original, root}};
  // Breadth first, by index because push_back may move the nodes. A root with children A and B,
  // where A holds A1, gives root, A, B, A1, so a parent's copy exists before its children need it.
  for (size_t i = 0; i < nodes.size(); ++i) {
    const GameObject& from = *nodes[i].Original;
    for (size_t c = 0; c < from.ChildCount(); ++c) {
      const GameObject* child = from.Child(c);
      GameObject* copy = GameObject::Create(child->Name(), nodes[i].Copy);
      copy->SetActive(child->ActiveSelf());
      CopyObject(*child, *copy);
      nodes.push_back({child, copy});
    }
  }

  CloneMap map;
  for (const Node& node : nodes) map.Add(node.Original, node.Copy);
  std::vector<std::pair<ICloneable*, Ref<Component>>> copies;
  // Components in a second sweep, parents before children, so a rectangle's parent rectangle
  // exists when it is copied.
  for (const Node& node : nodes) {
    for (const Component* component : node.Original->GetComponents<Component>()) {
      const auto* cloneable = dynamic_cast<const ICloneable*>(component);
      if (cloneable == nullptr) {
        Log::Warning("Copying '" + PathOf(*node.Original) + "': a component that cannot be copied was left out",
                     node.Original);
        continue;
      }
      Component* copy = cloneable->CloneOnto(*node.Copy);
      if (copy == nullptr) continue;
      copy->SetEnabled(component->Enabled());
      map.Add(component, copy);
      // The Ref travels with the raw interface pointer so the last pass can skip a copy that has
      // since been destroyed.
      copies.emplace_back(dynamic_cast<ICloneable*>(copy), Ref<Component>(copy));
    }
  }
  // Runs after every component is copied, since a component may refer to one that comes later in
  // the order.
  for (auto& [cloneable, ref] : copies) {
    if (ref && cloneable != nullptr) cloneable->RemapReferences(map);
  }
  root->SetActive(original.ActiveSelf());
  return root;
}

}  // namespace engine
