#pragma once

#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <string_view>

namespace engine {

/// Process-wide input state, read by game code and fed by the frame loop, a window or a script.
///
/// Reading side: what `BeginFrame` made of the events fed since the previous frame. Every
/// reader sees the same snapshot for the whole frame; feeding between frames changes nothing
/// until the next `BeginFrame`.
///
/// Feeding side: `PressKey`, `ReleaseKey`, `SetJoystick` and `SetPointer` queue events.
/// `BeginFrame` applies them in the order they were fed, but a key (or the pointer) changes
/// state at most once per frame: a press and release fed between the same two frames show as
/// down (and held) in one frame and up in the next, so every tap is seen by both `GetKeyDown`
/// and `GetKey`. Events that would change a key a second time wait, in order, for later frames.
/// A press of a held key or a release of a free key is ignored.
///
/// Main thread only: there is no locking.
class Input {
 public:
  Input() = delete;

  /// Held during this frame. `None` and out-of-range values are never held.
  static bool GetKey(KeyCode key);
  /// Went down at the start of this frame.
  static bool GetKeyDown(KeyCode key);
  /// Went up at the start of this frame.
  static bool GetKeyUp(KeyCode key);
  /// Some key is held / went down this frame.
  static bool AnyKey();
  static bool AnyKeyDown();

  /// The on-screen joystick, inside the unit disc; (0, 0) when idle.
  static glm::vec2 JoystickAxis();
  /// The keyboard's movement axis: x from D/RightArrow (+1) and A/LeftArrow (-1), y from
  /// W/UpArrow (+1) and S/DownArrow (-1); each component -1, 0 or 1, opposite keys cancel.
  static glm::vec2 KeyboardAxis();
  /// The joystick while it is off centre, otherwise the keyboard axis. The two never mix:
  /// touching the joystick in any direction silences the keys on both axes.
  static glm::vec2 MovementAxis();
  /// "Horizontal" or "Vertical": that component of `MovementAxis`, unsmoothed. Any other
  /// name (the comparison is exact) gives 0.
  static float GetAxis(std::string_view axisName);

  /// Pointer position in screen pixels, as of the last applied pointer event; (0, 0) before any.
  static glm::vec2 PointerPosition();
  /// Pointer pressed during this frame / went down / went up at the start of this frame.
  static bool GetPointer();
  static bool GetPointerDown();
  static bool GetPointerUp();

  /// Starts a frame: clears last frame's edges and applies the queued events. Call once, first
  /// thing in the frame, after anything that feeds this frame's events (a script player).
  static void BeginFrame();

  /// Queues a key going down / up. `None` and out-of-range values are ignored.
  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  /// Queues the joystick's position; only the last value fed before `BeginFrame` counts.
  /// Clamped to the unit disc keeping its direction; a non-finite component makes it (0, 0).
  static void SetJoystick(glm::vec2 axis);
  /// Queues the pointer at `position` with the given pressed state; pressed twice in a row is
  /// a drag, released twice a hover. A non-finite coordinate is read as 0.
  static void SetPointer(glm::vec2 position, bool pressed);

  /// Forgets every state and queued event, as at process start (for tests and new runs).
  static void Reset();
};

}  // namespace engine
