// The parser is strict on purpose: a script is written by hand to reproduce a run, and a
// typo that silently dropped an event would make the run pass or fail for the wrong reason.
// So every line either becomes exactly one event or stops the parse with the line's number.

#include "engine/input/InputScript.h"

#include "engine/platform/FileRead.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace engine {

namespace {

// One slot more than the longest command needs, so the first surplus field of a pointer line still
// lands in `items` and can be quoted in the error.
constexpr std::size_t kMaxFields = 6;

// The fields are views into the text given to `Parse`, so they are good only while that text
// lives.
struct Fields {
  std::array<std::string_view, kMaxFields> items{};
  std::size_t count = 0;
  bool overflow = false;  // more than kMaxFields: always an error, the longest command has 5
  std::string_view firstExtra;
};

// Splits on runs of spaces and tabs, so leading, trailing and repeated blanks never make an empty
// field: `0.5   key W down` gives four fields.
Fields SplitFields(std::string_view line) {
  Fields fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
      ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      ++i;
    }
    // Only blanks were left after the last field, as in a line with trailing spaces.
    if (i == start) {
      break;
    }
    const std::string_view field = line.substr(start, i - start);
    if (fields.count < kMaxFields) {
      fields.items[fields.count++] = field;
    } else if (!fields.overflow) {
      fields.overflow = true;
      fields.firstExtra = field;
    }
  }
  return fields;
}

// The number must fill the whole field: `12abc` leaves `end` short of `last`. `from_chars` takes
// no leading '+' and reports `1e999` as out of range, but it does accept "inf" and "nan", so the
// finite check is needed as well.
std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const char* const first = text.data();
  const char* const last = first + text.size();
  const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error != std::errc{} || end != last || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// `to_chars` writes the shortest text that reads back as the same double, at most 24 characters,
// so it fits the buffer and a message shows 0.1 as 0.1.
std::string FormatNumber(double value) {
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc{}) {
    return "?";
  }
  return std::string(buffer.data(), end);
}

std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  return out;
}

/// Parses one line's fields after the time; fills `event` or returns the error message.
class LineParser {
 public:
  LineParser(const Fields& fields, InputScriptEvent& event) : fields_(fields), event_(event) {}

  // Needs a line of at least two fields; `Parse` has already refused one that holds only a time.
  std::optional<std::string> Run() {
    const std::string_view command = fields_.items[1];
    std::optional<std::string> error;
    std::size_t used = 0;
    if (command == "key") {
      error = Key();
      used = 4;
    } else if (command == "joystick") {
      error = Joystick();
      used = 4;
    } else if (command == "pointer") {
      error = Pointer();
      used = 5;
    } else {
      return "unknown command " + Quoted(command) + " (expected key, joystick or pointer)";
    }
    if (error) {
      return error;
    }
    // Checked after the command's own fields, so a bad field is reported before a surplus one. `0
    // key W down now` has five fields against four used, so `items[4]`, 'now', is quoted.
    if (fields_.count > used) {
      return "unexpected " + Quoted(fields_.items[used]) + " at the end of the line";
    }
    if (fields_.overflow) {
      return "unexpected " + Quoted(fields_.firstExtra) + " at the end of the line";
    }
    return std::nullopt;
  }

 private:
  std::optional<std::string_view> Field(std::size_t index) const {
    if (index < fields_.count) {
      return fields_.items[index];
    }
    return std::nullopt;
  }

  // `what` names the field that comes before, and is used only when the line ends too early.
  std::optional<std::string> UpDown(std::size_t index, std::string_view what) {
    const auto field = Field(index);
    if (!field) {
      return "missing 'down' or 'up' after the " + std::string(what);
    }
    if (*field == "down") {
      event_.pressed = true;
    } else if (*field == "up") {
      event_.pressed = false;
    } else {
      return "expected 'down' or 'up', found " + Quoted(*field);
    }
    return std::nullopt;
  }

  std::optional<std::string> Key() {
    event_.kind = InputScriptEvent::Kind::Key;
    const auto name = Field(2);
    if (!name) {
      return std::string("missing key name");
    }
    const auto key = KeyCodeFromName(*name);
    if (!key) {
      return "unknown key " + Quoted(*name);
    }
    event_.key = *key;
    return UpDown(3, "key name");
  }

  // The limit itself is allowed, so -1 and 1 are valid joystick values. The range is checked in
  // double, before the cast to float, and `out` is written only on success.
  std::optional<std::string> Coordinate(std::size_t index, std::string_view what, double limit, std::string_view range,
                                        float& out) {
    const auto field = Field(index);
    if (!field) {
      return "missing " + std::string(what);
    }
    const auto value = ParseNumber(*field);
    if (!value || std::fabs(*value) > limit) {
      return std::string(what) + " must be " + std::string(range) + ", found " + Quoted(*field);
    }
    out = static_cast<float>(*value);
    return std::nullopt;
  }

  // Each component is checked alone, so `1 1` passes although its length is about 1.41;
  // `Input::SetJoystick` scales it to about (0.71, 0.71) when it is played.
  std::optional<std::string> Joystick() {
    event_.kind = InputScriptEvent::Kind::Joystick;
    constexpr std::string_view range = "a number in [-1, 1]";
    if (auto error = Coordinate(2, "joystick x", 1.0, range, event_.value.x)) {
      return error;
    }
    return Coordinate(3, "joystick y", 1.0, range, event_.value.y);
  }

  std::optional<std::string> Pointer() {
    event_.kind = InputScriptEvent::Kind::Pointer;
    // The cast to float must stay in range; no screen comes near this bound anyway.
    constexpr double limit = std::numeric_limits<float>::max();
    constexpr std::string_view range = "a finite number that fits a float";
    if (auto error = Coordinate(2, "pointer x", limit, range, event_.value.x)) {
      return error;
    }
    if (auto error = Coordinate(3, "pointer y", limit, range, event_.value.y)) {
      return error;
    }
    return UpDown(4, "pointer position");
  }

  // Both are borrowed from the loop in `Parse`, which uses the parser as a temporary; keeping one
  // beyond its line would leave these dangling.
  const Fields& fields_;
  InputScriptEvent& event_;
};

}  // namespace

// A line of 0 is left out, so a file that cannot be read gives "run.txt: message", and an error
// with neither source nor line is the bare message.
std::string InputScriptError::ToString() const {
  std::string out;
  if (!source.empty()) {
    out = source;
    if (line > 0) {
      out += ':' + std::to_string(line);
    }
    out += ": ";
  } else if (line > 0) {
    out = "line " + std::to_string(line) + ": ";
  }
  return out + message;
}

InputScriptResult InputScriptResult::Success(InputScript script) {
  InputScriptResult result;
  result.ok_ = true;
  result.script_ = std::move(script);
  return result;
}

// The script stays empty, so events parsed before the bad line are not handed out.
InputScriptResult InputScriptResult::Failure(InputScriptError error) {
  InputScriptResult result;
  result.ok_ = false;
  result.error_ = std::move(error);
  return result;
}

InputScriptResult InputScript::Parse(std::string_view text) {
  // A byte order mark from an editor is not part of the first line's time.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) {
    text.remove_prefix(kBom.size());
  }

  InputScript script;
  // Which line last pressed each key (0: up), so a repeated press can name both lines.
  std::array<std::size_t, KeyCodeCount> downSince{};
  std::size_t lineNumber = 0;
  // The counter is captured by reference, so each failure carries the line being read at that
  // moment. The source stays empty here; `LoadFile` fills it in.
  const auto fail = [&lineNumber](std::string message) {
    return InputScriptResult::Failure({std::string(), lineNumber, std::move(message)});
  };

  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the numbers match what an editor
    // shows.
    ++lineNumber;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // The text shrinks by one line per pass, which ends the loop. A last line without a newline
    // takes all that is left.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);

    // `SplitFields` does not treat '\r' as a blank, so a CRLF line would otherwise end in "down\r"
    // and be refused.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    const Fields fields = SplitFields(line);
    if (fields.count == 0) {
      continue;
    }

    InputScriptEvent event;
    event.line = lineNumber;
    const auto time = ParseNumber(fields.items[0]);
    if (!time) {
      return fail("expected a time in seconds, found " + Quoted(fields.items[0]));
    }
    if (*time < 0.0) {
      return fail("time " + FormatNumber(*time) + " is negative");
    }
    // `InputScriptPlayer` stops at the first event not yet due, so an event at 1 written after one
    // at 2 would be held back until 2. Equal times pass.
    if (!script.events_.empty() && *time < script.events_.back().time) {
      return fail("time " + FormatNumber(*time) + " is earlier than the previous event's " +
                  FormatNumber(script.events_.back().time));
    }
    // -0 compares equal to 0 but would print as "-0" in a message about this event.
    event.time = *time == 0.0 ? 0.0 : *time;
    if (fields.count == 1) {
      return fail("missing command after the time (expected key, joystick or pointer)");
    }
    if (auto error = LineParser(fields, event).Run()) {
      return fail(std::move(*error));
    }

    if (event.kind == InputScriptEvent::Kind::Key) {
      // `KeyCodeFromName` returns only indices from 1 up to the end of the name table, so the
      // index stays inside `downSince`.
      std::size_t& since = downSince[static_cast<std::size_t>(event.key)];
      const std::string name(KeyCodeName(event.key));
      if (event.pressed && since != 0) {
        return fail("key " + name + " is already down (since line " + std::to_string(since) + ")");
      }
      if (!event.pressed && since == 0) {
        return fail("key " + name + " is not down");
      }
      // Line numbers start at 1, so 0 is free to mean up. A key still down when the text ends is
      // accepted.
      since = event.pressed ? lineNumber : 0;
    }
    script.events_.push_back(event);
  }
  return InputScriptResult::Success(std::move(script));
}

InputScriptResult InputScript::LoadFile(const std::filesystem::path& path) {
  // Checked before anything is read: a folder, FIFO or device (a link to /dev/zero) is refused at
  // once, and a file over the cap is not read into memory.
  FileReadResult read = ReadRegularFile(path, kMaxFileBytes);
  if (!read.Ok()) {
    std::string message = read.Status == FileReadStatus::Missing ? "cannot open the file: it does not exist"
                                                                  : read.Error;
    if (read.Status == FileReadStatus::TooLarge) {
      message = "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB, the most a script may hold";
    }
    return InputScriptResult::Failure({path.string(), 0, std::move(message)});
  }
  // Events hold plain values, not views, so the script stays valid after the bytes read here are
  // gone.
  InputScriptResult result = Parse(read.Bytes);
  if (!result.Ok()) {
    // `Error()` gives read-only access, so a copy takes the path; the line and message from
    // `Parse` are kept.
    InputScriptError error = result.Error();
    error.source = path.string();
    return InputScriptResult::Failure(std::move(error));
  }
  return result;
}

}  // namespace engine
