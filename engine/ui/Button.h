#pragma once
// A button: a click on it, while it is active, enabled and interactable, raises OnClick.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  /// Listeners added with OnClick.Add, removed with Remove, all removed with Clear. Copies made by
  /// UI::CloneSubtree start without listeners.
  Event<> OnClick;

  void OnPointerClick(PointerEventData& eventData) override;

  Component* CloneOnto(GameObject& target) const override;
};

}  // namespace engine
