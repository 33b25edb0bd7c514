/*
 * Decides whether an object is laid out by its group, and clones an element's size wishes and
 * priority.
 */
#include "engine/ui/LayoutElement.h"

namespace engine {

bool LayoutElement::TakesPartInLayout(const GameObject& object) {
  if (!object.ActiveInHierarchy()) return false;
  for (const LayoutElement* element : object.GetComponents<LayoutElement>()) {
    // One enabled element that ignores the layout is enough to take the object out; a disabled one
    // has no say.
    if (element->Enabled() && element->ignoreLayout_) return false;
  }
  return true;
}

Component* LayoutElement::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<LayoutElement>();
  if (copy == nullptr) return nullptr;
  copy->ignoreLayout_ = ignoreLayout_;
  copy->minWidth_ = minWidth_;
  copy->minHeight_ = minHeight_;
  copy->preferredWidth_ = preferredWidth_;
  copy->preferredHeight_ = preferredHeight_;
  copy->flexibleWidth_ = flexibleWidth_;
  copy->flexibleHeight_ = flexibleHeight_;
  copy->priority_ = priority_;
  return copy;
}

}  // namespace engine
