#pragma once
// What a pointer handler is told: where the pointer is, how it moved, and what the press is about.
// The event system owns one per pointer and hands the same object to every handler of a gesture.

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

struct PointerEventData {
  /// Screen pixels, origin bottom-left, y up.
  glm::vec2 Position{0.0f};
  /// Movement since the previous pointer event of this gesture.
  glm::vec2 Delta{0.0f};
  /// Where the current press went down.
  glm::vec2 PressPosition{0.0f};
  /// A drag handler has begun a drag in this press (the pointer travelled past the drag threshold).
  bool Dragging = false;
  /// The press can still end in a click; a drag taken over by another object clears it.
  bool EligibleForClick = false;
  /// Presses on the same object less than `EventSystem::kMultiClickSeconds` apart count up.
  int ClickCount = 0;
  /// Unscaled time of the last press that counted towards ClickCount.
  double ClickTime = 0.0;

  /// The topmost raycast target under the pointer now (absent over empty screen).
  Ref<GameObject> CurrentRaycast;
  /// The object the pointer entered (the topmost target, while the pointer is down).
  Ref<GameObject> PointerEnter;
  /// The object that took the press (the first with a down handler, else a click handler).
  Ref<GameObject> PointerPress;
  /// The topmost target where the press went down, whoever handles it.
  Ref<GameObject> RawPointerPress;
  /// The object that takes drags for this press, if any.
  Ref<GameObject> PointerDrag;

  /// A handler marks the event as used; handlers called after it may check.
  bool Used = false;
  void Use() { Used = true; }
};

}  // namespace engine
