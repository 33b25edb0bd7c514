/*
 * Translates between key codes and their text names through one table whose index is the enum
 * value. Going from code to name is a bounds-checked lookup; going back is a linear search that
 * ignores ASCII case, so the order of the table decides both results.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {

// Ordered exactly as the enum; the static_assert below catches a key added to one and not the other.
constexpr std::array<std::string_view, KeyCodeCount> kNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "Space",
    "Escape",
    "Return",
    "Tab",
    "Backspace",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "UpArrow",
    "DownArrow",
    "LeftArrow",
    "RightArrow",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Minus",
    "Equals",
    "Comma",
    "Period",
    "Slash",
    "Semicolon",
    "Quote",
    "LeftBracket",
    "RightBracket",
    "Backslash",
    "BackQuote",
};

// The array's size comes from `KeyCodeCount`, so a missing name leaves the last slot empty and
// fails here. Two swapped names in the middle would still pass, so the order must be kept by hand.
static_assert(kNames.back() == "BackQuote", "key name table out of step with KeyCode");

// Changes only A to Z, so the result does not depend on the locale.
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The size check comes first because the loop indexes `b` by the length of `a`.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A value outside the table gives an empty name, while `None` gives "None".
std::string_view KeyCodeName(KeyCode key) {
  const auto index = static_cast<std::size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

// "leftarrow" finds "LeftArrow", and its index is cast straight back to the key; "none" finds
// nothing.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Index 0 is None: a script naming it would describe a key that can never be held.
  for (std::size_t i = 1; i < kNames.size(); ++i) {
    if (EqualsIgnoringCase(name, kNames[i])) {
      return static_cast<KeyCode>(i);
    }
  }
  return std::nullopt;
}

}  // namespace engine
