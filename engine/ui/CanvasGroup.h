#pragma once
// Alpha and input switches for a whole subtree. The values in effect for an element come from the
// enabled groups on it and on its ancestors: alphas multiply, interactable and blocks-raycasts
// hold only when every group says so. A group with IgnoreParentGroups stops the walk: the groups
// above it do not count.

#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup final : public UIBehaviour {
 public:
  float Alpha() const { return alpha_; }
  /// Clamped to [0, 1]; NaN is ignored.
  void SetAlpha(float alpha);
  /// Selectables below take input only while this is set.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  /// Graphics below can be hit by the pointer only while this is set.
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

  /// The product of the alphas of the groups in effect for `object` (1 without any).
  static float EffectiveAlpha(const GameObject& object);
  static bool EffectiveInteractable(const GameObject& object);
  static bool EffectiveBlocksRaycasts(const GameObject& object);
  /// The nearest group in effect for `object` that is not interactable / does not block
  /// raycasts; null when there is none.
  static const CanvasGroup* FirstNotInteractable(const GameObject& object);
  static const CanvasGroup* FirstNotBlockingRaycasts(const GameObject& object);

  Component* CloneOnto(GameObject& target) const override;

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
