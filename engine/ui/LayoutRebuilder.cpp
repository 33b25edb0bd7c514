/*
 * Lays out a tree in one call from a flat list of its active objects, parents before children.
 * Walking the list backwards totals sizes from the leaves up, and walking it forwards hands out
 * space from the root down. Width is finished before height begins, so heights can depend on final
 * widths.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void Collect(GameObject& go, std::vector<Ref<GameObject>>& out) {
  if (!go.ActiveInHierarchy()) return;
  out.emplace_back(&go);
  for (size_t i = 0; i < go.ChildCount(); ++i) Collect(*go.Child(i), out);
}

template <class T, class F>
void ForEachActive(const Ref<GameObject>& go, F&& fn) {
  // An earlier layout call may have destroyed this object, which is why the list holds refs.
  if (!go) return;
  for (T* c : go->GetComponents<T>()) {
    if (c->IsActive()) fn(*c);
  }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  std::vector<Ref<GameObject>> nodes;
  Collect(root.Owner(), nodes);
  for (int axis = 0; axis < 2; ++axis) {
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
      ForEachActive<LayoutGroup>(*it, [axis](LayoutGroup& g) {
        if (axis == 0) {
          g.CalculateLayoutInputHorizontal();
        } else {
          g.CalculateLayoutInputVertical();
        }
      });
    }
    for (const auto& node : nodes) {
      // Fitters go first so that a group on the same object places its children within the fitted
      // size.
      ForEachActive<ContentSizeFitter>(node, [axis](ContentSizeFitter& f) {
        if (axis == 0) {
          f.SetLayoutHorizontal();
        } else {
          f.SetLayoutVertical();
        }
      });
      ForEachActive<LayoutGroup>(node, [axis](LayoutGroup& g) {
        if (axis == 0) {
          g.SetLayoutHorizontal();
        } else {
          g.SetLayoutVertical();
        }
      });
    }
  }
}

}  // namespace engine
