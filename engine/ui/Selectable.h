#pragma once
// The base of elements a person operates (buttons, sliders, input fields): an interactable switch,
// the graphic that shows its state, and the pressed / highlighted / selected state the pointer
// gives it. An element takes input only while it is interactable itself and every canvas group in
// effect for it is interactable.

#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  /// The element's own switch.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  /// Its own switch and every canvas group in effect for it.
  bool IsInteractable() const;

  /// The graphic that shows the element's state (its background, usually); may be absent.
  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }

  /// The pointer went down on it and has not come up.
  bool IsPressed() const { return pressed_; }
  /// The pointer is over it (while pressed: the event system follows presses, as on a touch screen).
  bool IsHighlighted() const { return highlighted_; }
  /// It is the event system's selected element (an input field being edited).
  bool IsSelected() const { return selected_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  /// Called by the event system when it selects / deselects this element.
  virtual void OnSelect();
  virtual void OnDeselect();

  void RemapReferences(const CloneMap& map) override;

 protected:
  Selectable() = default;
  void OnDisable() override;
  void CopySelectable(Selectable& copy) const;
  /// Whether a press selects the element (an input field); buttons are not kept selected.
  virtual bool SelectsOnPress() const { return false; }

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pressed_ = false;
  bool highlighted_ = false;
  bool selected_ = false;
};

}  // namespace engine
