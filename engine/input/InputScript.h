#pragma once

#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// One timed input event of a script.
struct InputScriptEvent {
  enum class Kind : std::uint8_t { Key, Joystick, Pointer };

  double time = 0.0;  ///< seconds since the run started
  Kind kind = Kind::Key;
  KeyCode key = KeyCode::None;  ///< Key only
  bool pressed = false;         ///< Key and Pointer: down (true) or up
  glm::vec2 value{0.0f};        ///< Joystick: the axis; Pointer: the position in screen pixels
  std::size_t line = 0;         ///< 1-based source line, for messages
};

/// Why a script was refused. `ToString` gives "path:line: message" ("line N: message" for text).
struct InputScriptError {
  std::string source;    ///< the file's path; empty for text given to `Parse`
  std::size_t line = 0;  ///< 1-based; 0 when the file as a whole is at fault (cannot be read)
  std::string message;

  std::string ToString() const;
};

class InputScriptResult;

/// A timed list of input events for headless runs and tests, read from line-based text:
///
///     # a comment; blank lines are ignored; '#' also ends a line early
///     <time> key <KeyName> down|up
///     <time> joystick <x> <y>
///     <time> pointer <x> <y> down|up
///
/// Fields are separated by spaces or tabs; lines end in LF or CRLF. <time> is seconds since the
/// run started: a decimal number, not negative, not earlier than the previous event's (equal
/// times are applied in file order). Keywords are lower case; <KeyName> is a `KeyCodeName`, in
/// any case ("W", "space", "LeftArrow"). A key must alternate down and up, starting down.
/// Joystick components are numbers in [-1, 1] (the pair is clamped to the unit disc when
/// played). Pointer coordinates are any finite numbers that fit a float; `down` means pressed at
/// that point, so two `down`s in a row are a drag and two `up`s a hover. Numbers are written as
/// `12`, `-0.5`, `.25` or `1e-3`, with no leading '+'; "inf" and "nan" are refused.
class InputScript {
 public:
  /// Parses the whole text, stopping at the first bad line. Never throws.
  static InputScriptResult Parse(std::string_view text);
  /// The largest script file read (16 MiB, a few hundred thousand events).
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
  /// Reads and parses a file; the error's `source` is the path. Anything but a regular file of
  /// at most kMaxFileBytes is refused before it is read.
  static InputScriptResult LoadFile(const std::filesystem::path& path);

  /// In time order, as written.
  const std::vector<InputScriptEvent>& Events() const { return events_; }
  bool Empty() const { return events_.empty(); }
  /// Time of the last event; 0 for an empty script.
  double Duration() const { return events_.empty() ? 0.0 : events_.back().time; }

 private:
  std::vector<InputScriptEvent> events_;
};

/// Either a script or the error that stopped it.
class InputScriptResult {
 public:
  static InputScriptResult Success(InputScript script);
  static InputScriptResult Failure(InputScriptError error);

  bool Ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  /// The script; empty when `Ok()` is false.
  const InputScript& Script() const { return script_; }
  InputScript TakeScript() { return std::move(script_); }
  /// Meaningful only when `Ok()` is false.
  const InputScriptError& Error() const { return error_; }

 private:
  bool ok_ = false;
  InputScript script_;
  InputScriptError error_;
};

}  // namespace engine
