/*
 * Turns a held pointer into a direction. Presses and drags go through Follow, releases and
 * disabling through Centre, and both end in Apply, which stores the direction, feeds Input and
 * moves the handle to match. The held flag gates drags and releases, so a gesture whose press was
 * refused changes nothing.
 */
#include "engine/ui/OnScreenJoystick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void OnScreenJoystick::SetDeadZone(float value) {
  if (value >= 0.0f && value <= 0.99f) deadZone_ = value;
}

void OnScreenJoystick::SetHandleRange(float value) {
  if (std::isfinite(value) && value > 0.0f) handleRange_ = value;
}

void OnScreenJoystick::SetHandle(RectTransform* handle) {
  handle_ = handle;
  if (handle != nullptr) handle->SetAnchoredPosition(glm::vec2(0.0f));
}

void OnScreenJoystick::OnPointerDown(PointerEventData& eventData) {
  if (!IsActive()) return;
  // The event system sends the press here from anything drawn inside the pad; only the pad's own
  // rectangle counts, so a knob hanging over the rim does not start a press.
  if (!GetRectTransform().ContainsScreenPoint(eventData.Position)) return;
  held_ = true;
  Follow(eventData.Position);
}

void OnScreenJoystick::OnBeginDrag(PointerEventData& eventData) {
  if (held_) Follow(eventData.Position);
}

void OnScreenJoystick::OnDrag(PointerEventData& eventData) {
  if (held_) Follow(eventData.Position);
}

void OnScreenJoystick::OnPointerUp(PointerEventData&) {
  if (held_) Centre();
}

void OnScreenJoystick::OnDisable() {
  // An idle stick is left alone, so disabling it does not overwrite Input's joystick with zero.
  if (held_ || direction_ != glm::vec2(0.0f)) Centre();
}

void OnScreenJoystick::Centre() {
  held_ = false;
  Apply(glm::vec2(0.0f));
}

void OnScreenJoystick::Follow(glm::vec2 screen) {
  const Rect rect = GetRectTransform().ScreenRect();
  // A 200 by 100 pixel rectangle at range 1 gives a radius of 50, so a thumb 25 pixels right of
  // centre reads (0.5, 0).
  const float radius = 0.5f * std::min(rect.Size.x, rect.Size.y) * handleRange_;
  if (!(radius > 0.0f) || !std::isfinite(screen.x) || !std::isfinite(screen.y)) {
    Apply(glm::vec2(0.0f));
    return;
  }
  glm::vec2 direction = (screen - rect.Center()) / radius;
  const float length = glm::length(direction);
  if (length > 1.0f) direction /= length;
  // Uses the length from before the clamp. Directions past the dead zone are not rescaled, so
  // output jumps from 0 to about the dead zone's length.
  if (length < deadZone_) direction = glm::vec2(0.0f);
  Apply(direction);
}

void OnScreenJoystick::Apply(glm::vec2 direction) {
  direction_ = direction;
  Input::SetJoystick(direction);
  if (RectTransform* handle = handle_.Get()) {
    // The knob's offset needs the local rectangle, not the screen one, because anchored positions
    // are in local units.
    const Rect rect = GetRectTransform().GetRect();
    handle->SetAnchoredPosition(direction * (0.5f * std::min(rect.Size.x, rect.Size.y) * handleRange_));
  }
}

Component* OnScreenJoystick::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<OnScreenJoystick>();
  if (copy == nullptr) return nullptr;
  copy->deadZone_ = deadZone_;
  copy->handleRange_ = handleRange_;
  // The held state and direction are not copied, so a clone starts centred.
  copy->handle_ = handle_;
  return copy;
}

void OnScreenJoystick::RemapReferences(const CloneMap& map) { handle_ = map.Remap(handle_); }

}  // namespace engine
