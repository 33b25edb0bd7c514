#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
  if (!IsActive() || !IsInteractable()) return;
  // A listener may destroy this button (a popup closing, a scene load).
  RaiseFromCopy(OnClick);
}

Component* Button::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<Button>();
  if (copy == nullptr) return nullptr;
  CopySelectable(*copy);
  return copy;
}

}  // namespace engine
