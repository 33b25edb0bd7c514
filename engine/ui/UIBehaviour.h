#pragma once
// The base of the UI toolkit's components: a component that UI::CloneSubtree can copy.

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CloneMap.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component, public ICloneable {
 public:
  /// Active in the hierarchy, awake and enabled.
  bool IsActive() const { return IsActiveAndEnabled(); }
  /// The object's rectangle transform, added when missing.
  RectTransform& GetRectTransform() const;
  /// Asks for this element's canvas to be laid out again at the next canvas update (setters of
  /// layout inputs call it).
  void SetLayoutDirty() const;

 protected:
  UIBehaviour() = default;
  /// Every UI element has a rectangle transform: made here if the builder did not add one.
  void Awake() override;
  /// Raises `event` through a copy of its listener list: a listener may destroy this component,
  /// and nothing of it is touched once the listeners have run.
  template <class... A, class... V>
  static void RaiseFromCopy(const Event<A...>& event, V&&... values) {
    Event<A...> listeners = event;
    listeners.Raise(std::forward<V>(values)...);
  }
};

}  // namespace engine
