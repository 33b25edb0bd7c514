#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {

/// Calls `visit` on each group in effect for `object`, nearest first, until it returns false.
template <class F>
void ForEachGroupInEffect(const GameObject& object, F&& visit) {
  for (const GameObject* go = &object; go != nullptr; go = go->Parent()) {
    bool stop = false;
    for (const CanvasGroup* group : go->GetComponents<CanvasGroup>()) {
      // A disabled group is no group at all; an enabled one on an inactive object still counts,
      // so an element reads the same values before and after its panel is shown.
      if (!group->Enabled()) continue;
      if (!visit(*group)) return;
      stop = stop || group->IgnoreParentGroups();
    }
    if (stop) return;
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
  if (std::isnan(alpha)) return;
  alpha_ = MathUtil::Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
  float alpha = 1.0f;
  ForEachGroupInEffect(object, [&](const CanvasGroup& g) {
    alpha *= g.alpha_;
    return true;
  });
  return alpha;
}

const CanvasGroup* CanvasGroup::FirstNotInteractable(const GameObject& object) {
  const CanvasGroup* found = nullptr;
  ForEachGroupInEffect(object, [&](const CanvasGroup& g) {
    if (!g.interactable_) found = &g;
    return found == nullptr;
  });
  return found;
}

const CanvasGroup* CanvasGroup::FirstNotBlockingRaycasts(const GameObject& object) {
  const CanvasGroup* found = nullptr;
  ForEachGroupInEffect(object, [&](const CanvasGroup& g) {
    if (!g.blocksRaycasts_) found = &g;
    return found == nullptr;
  });
  return found;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) { return FirstNotInteractable(object) == nullptr; }

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
  return FirstNotBlockingRaycasts(object) == nullptr;
}

Component* CanvasGroup::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<CanvasGroup>();
  if (copy == nullptr) return nullptr;
  copy->alpha_ = alpha_;
  copy->interactable_ = interactable_;
  copy->blocksRaycasts_ = blocksRaycasts_;
  copy->ignoreParentGroups_ = ignoreParentGroups_;
  return copy;
}

}  // namespace engine
