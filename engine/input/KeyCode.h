#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// Physical keys of a desktop keyboard. `None` is never held; `Count` is not a key and only
/// sizes tables. Values are dense from 0, so a key can index an array of `KeyCodeCount`.
enum class KeyCode : std::uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Escape,
  Return,
  Tab,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Minus,
  Equals,
  Comma,
  Period,
  Slash,
  Semicolon,
  Quote,
  LeftBracket,
  RightBracket,
  Backslash,
  BackQuote,
  Count
};

/// Number of real keys plus `None`: the size of a table indexed by `KeyCode`.
inline constexpr std::size_t KeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

/// The key's canonical name, as written in input scripts: "W", "Alpha1", "Space", "Escape",
/// "LeftArrow". `None` is "None"; a value outside the enum (a bad cast) gives "".
std::string_view KeyCodeName(KeyCode key);

/// The key with that name, compared ignoring ASCII case ("w" and "W" are both `W`).
/// "None", "Count" and unknown names give nullopt, so a parsed key is always a real key.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
