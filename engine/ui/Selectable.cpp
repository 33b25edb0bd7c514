/*
 * Pointer and selection callbacks become three flags that the getters report. Only a press is
 * gated by the active and interactable checks; release, exit and deselect get through regardless,
 * so an element switched off during a press can still drop its state.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::EffectiveInteractable(Owner()); }

void Selectable::OnPointerDown(PointerEventData& /*eventData*/) {
  if (!IsActive() || !IsInteractable()) return;
  pressed_ = true;
  if (SelectsOnPress()) EventSystem::Of(GetWorld()).SetSelected(&Owner());
}

void Selectable::OnPointerUp(PointerEventData& /*eventData*/) { pressed_ = false; }
void Selectable::OnPointerEnter(PointerEventData& /*eventData*/) { highlighted_ = true; }
void Selectable::OnPointerExit(PointerEventData& /*eventData*/) { highlighted_ = false; }
void Selectable::OnSelect() { selected_ = true; }
void Selectable::OnDeselect() { selected_ = false; }

void Selectable::OnDisable() {
  pressed_ = false;
  highlighted_ = false;
  // Only the selected element reports to the event system, so disabling another one leaves the
  // selection alone.
  if (selected_) {
    selected_ = false;
    // Quietly: this may run while the world is being torn down.
    if (EventSystem* events = EventSystem::Find(GetWorld())) events->ForgetSelected(&Owner());
  }
}

// The pressed, highlighted and selected flags are left out, so they describe only the source.
void Selectable::CopySelectable(Selectable& copy) const {
  copy.interactable_ = interactable_;
  copy.targetGraphic_ = targetGraphic_;
}

void Selectable::RemapReferences(const CloneMap& map) { targetGraphic_ = map.Remap(targetGraphic_); }

}  // namespace engine
