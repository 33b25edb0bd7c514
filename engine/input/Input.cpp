// One frame's snapshot is built from a queue of events fed since the previous frame. The
// queue, not a set of "pressed this frame" flags, is what lets a tap shorter than a frame
// survive: the release is held back a frame instead of cancelling the press, so the game sees
// the key down, held and up, in that order, whatever the frame rate. Holding back is per key
// (the pointer counts as one more key), so a quick tap of one key never delays another.

#include "engine/input/Input.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The pointer's press state lives in the key tables, one slot past the last key.
constexpr std::size_t kPointerSlot = KeyCodeCount;
constexpr std::size_t kSlotCount = KeyCodeCount + 1;

struct QueuedEvent {
  std::size_t slot = 0;
  bool pressed = false;
  bool hasPosition = false;
  glm::vec2 position{0.0f};
};

struct State {
  std::array<bool, kSlotCount> held{};
  std::array<bool, kSlotCount> down{};
  std::array<bool, kSlotCount> up{};
  // One queue per slot, and the slots that have something queued: a frame costs the events it
  // applies and the slots it touches, never the length of what waits behind them.
  std::array<std::deque<QueuedEvent>, kSlotCount> queues;
  std::vector<std::size_t> queuedSlots;
  glm::vec2 joystick{0.0f};
  glm::vec2 pendingJoystick{0.0f};
  bool hasPendingJoystick = false;
  glm::vec2 pointer{0.0f};
};

State& TheState() {
  static State state;
  return state;
}

std::optional<std::size_t> KeySlot(KeyCode key) {
  const auto index = static_cast<std::size_t>(key);
  if (key == KeyCode::None || index >= KeyCodeCount) {
    return std::nullopt;
  }
  return index;
}

bool Held(KeyCode key) {
  const auto slot = KeySlot(key);
  return slot && TheState().held[*slot];
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

float KeyPair(KeyCode positive, KeyCode positiveAlt, KeyCode negative, KeyCode negativeAlt) {
  const bool plus = Held(positive) || Held(positiveAlt);
  const bool minus = Held(negative) || Held(negativeAlt);
  return (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f);
}

void Queue(const QueuedEvent& event) {
  State& s = TheState();
  std::deque<QueuedEvent>& queue = s.queues[event.slot];
  if (queue.empty()) s.queuedSlots.push_back(event.slot);
  queue.push_back(event);
}

}  // namespace

bool Input::GetKey(KeyCode key) { return Held(key); }

bool Input::GetKeyDown(KeyCode key) {
  const auto slot = KeySlot(key);
  return slot && TheState().down[*slot];
}

bool Input::GetKeyUp(KeyCode key) {
  const auto slot = KeySlot(key);
  return slot && TheState().up[*slot];
}

bool Input::AnyKey() {
  const State& s = TheState();
  for (std::size_t i = 0; i < KeyCodeCount; ++i) {
    if (s.held[i]) {
      return true;
    }
  }
  return false;
}

bool Input::AnyKeyDown() {
  const State& s = TheState();
  for (std::size_t i = 0; i < KeyCodeCount; ++i) {
    if (s.down[i]) {
      return true;
    }
  }
  return false;
}

glm::vec2 Input::JoystickAxis() { return TheState().joystick; }

glm::vec2 Input::KeyboardAxis() {
  return {KeyPair(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow),
          KeyPair(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow)};
}

glm::vec2 Input::MovementAxis() {
  const glm::vec2 stick = TheState().joystick;
  if (stick.x != 0.0f || stick.y != 0.0f) {
    return stick;
  }
  return KeyboardAxis();
}

float Input::GetAxis(std::string_view axisName) {
  if (axisName == "Horizontal") {
    return MovementAxis().x;
  }
  if (axisName == "Vertical") {
    return MovementAxis().y;
  }
  return 0.0f;
}

glm::vec2 Input::PointerPosition() { return TheState().pointer; }

bool Input::GetPointer() { return TheState().held[kPointerSlot]; }

bool Input::GetPointerDown() { return TheState().down[kPointerSlot]; }

bool Input::GetPointerUp() { return TheState().up[kPointerSlot]; }

void Input::BeginFrame() {
  State& s = TheState();
  s.down.fill(false);
  s.up.fill(false);

  if (s.hasPendingJoystick) {
    s.joystick = s.pendingJoystick;
    s.hasPendingJoystick = false;
  }

  // A slot that changed once this frame is closed: its later events, moves included, must
  // keep their order behind the change that could not be applied yet.
  std::size_t keep = 0;
  for (const std::size_t slot : s.queuedSlots) {
    std::deque<QueuedEvent>& queue = s.queues[slot];
    bool changed = false;
    while (!queue.empty()) {
      const QueuedEvent& event = queue.front();
      if (event.pressed != s.held[slot]) {
        if (changed) break;
        changed = true;
        s.held[slot] = event.pressed;
        (event.pressed ? s.down : s.up)[slot] = true;
      }
      if (event.hasPosition) {
        s.pointer = event.position;
      }
      queue.pop_front();
    }
    if (!queue.empty()) s.queuedSlots[keep++] = slot;
  }
  s.queuedSlots.resize(keep);
}

void Input::PressKey(KeyCode key) {
  if (const auto slot = KeySlot(key)) {
    Queue({*slot, true, false, {}});
  }
}

void Input::ReleaseKey(KeyCode key) {
  if (const auto slot = KeySlot(key)) {
    Queue({*slot, false, false, {}});
  }
}

void Input::SetJoystick(glm::vec2 axis) {
  State& s = TheState();
  s.hasPendingJoystick = true;
  if (!std::isfinite(axis.x) || !std::isfinite(axis.y)) {
    s.pendingJoystick = glm::vec2(0.0f);
    return;
  }
  // In double, so a huge finite input cannot overflow the length to infinity and collapse
  // the direction to zero.
  const double x = axis.x;
  const double y = axis.y;
  const double length = std::sqrt(x * x + y * y);
  if (length > 1.0) {
    s.pendingJoystick = glm::vec2(static_cast<float>(x / length), static_cast<float>(y / length));
  } else {
    s.pendingJoystick = axis;
  }
}

void Input::SetPointer(glm::vec2 position, bool pressed) {
  Queue({kPointerSlot, pressed, true, glm::vec2(Finite(position.x), Finite(position.y))});
}

void Input::Reset() { TheState() = State{}; }

}  // namespace engine
