/*
 * Gives UI components their rectangle transform on waking and forwards layout changes to the
 * world's event system, doing nothing while detached or without one.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& UIBehaviour::GetRectTransform() const { return RectTransform::Of(Owner()); }

void UIBehaviour::Awake() { (void)GetRectTransform(); }

void UIBehaviour::SetLayoutDirty() const {
  if (!IsAttached()) return;
  if (EventSystem* events = EventSystem::Find(GetWorld())) events->MarkLayoutDirty(Owner());
}

}  // namespace engine
