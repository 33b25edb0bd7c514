#pragma once
// The on-screen joystick: a round pad the thumb holds. A press inside the element's rectangle
// takes the pointer; while it is held the direction is the thumb's offset from the element's
// centre, divided by the handle range and clamped to the unit disc; the release centres it. Every
// change is fed to engine::Input's joystick, which game code reads from the next frame on (the
// pointer is routed in the Input phase, after that frame's input was taken).
//
// Enable and disable it with the component's enabled flag: disabled, it takes no press, and
// disabling it while held centres it at once.

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

class OnScreenJoystick : public UIBehaviour,
                         public IPointerDownHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IPointerUpHandler {
 public:
  /// Offsets shorter than this part of the range read as centred, [0, 1).
  float DeadZone() const { return deadZone_; }
  /// Values outside [0, 0.99] or NaN are refused (kept as they were).
  void SetDeadZone(float value);
  /// The full deflection, as a part of half the rectangle's smaller side, above 0.
  float HandleRange() const { return handleRange_; }
  /// Values that are not a positive finite number are refused.
  void SetHandleRange(float value);

  /// The knob shown at the thumb's place (optional); moved to the direction times the range.
  RectTransform* Handle() const { return handle_.Get(); }
  void SetHandle(RectTransform* handle);

  /// Inside the unit disc; (0, 0) while not held.
  glm::vec2 Direction() const { return direction_; }
  bool IsHeld() const { return held_; }

  /// Centres the stick now (and feeds the centre), as a release would.
  void Centre();

  void OnPointerDown(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;

  Component* CloneOnto(GameObject& target) const override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnDisable() override;

 private:
  void Follow(glm::vec2 screen);
  void Apply(glm::vec2 direction);

  float deadZone_ = 0.1f;
  float handleRange_ = 1.0f;
  Ref<RectTransform> handle_;
  glm::vec2 direction_{0.0f};
  bool held_ = false;
};

}  // namespace engine
