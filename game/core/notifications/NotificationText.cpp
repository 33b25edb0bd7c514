/*
 * Turns raw locale strings into text ready to show, one pass over the bytes at a time, building
 * new strings and leaving the input untouched. Format fills placeholders and Unescape resolves
 * backslash sequences; neither calls the other, so a text that needs both must go through both.
 * Unescape and ToUpper write code points through AppendUtf8. Nothing is kept between calls.
 */
#include "game/core/notifications/NotificationText.h"

#include <cstdint>

namespace Notifications {

namespace {

// Writes one to three bytes and has no four-byte form, so code must stay below 0x10000; the
// callers pass four hex digits at most. U+0416 becomes 0xD0 (0xC0 | 0x10), then 0x96 (0x80 |
// 0x16).
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code >= 0xD800 && code <= 0xDFFF) {
    out += "\xEF\xBF\xBD";  // a lone surrogate has no UTF-8 form
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `digits` hex digits at text[at], or -1.
long HexAt(std::string_view text, size_t at, size_t digits) {
  if (at + digits > text.size()) return -1;
  long value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int digit = HexValue(text[at + i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// Keeps the first problem only, and accepts a null pointer from callers that do not want the
// description.
void Note(std::string* problem, std::string what) {
  if (problem != nullptr && problem->empty()) *problem = std::move(what);
}

}  // namespace

std::string NotificationText::Format(std::string_view text, const std::vector<std::string>& args,
                                     std::string* problem) {
  // Note writes only into an empty string, so text left from an earlier call would hide this
  // call's problem.
  if (problem != nullptr) problem->clear();
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') {
        out += '}';
        i += 2;
      } else {
        Note(problem, "a '}' without its '{' at " + std::to_string(i));
        out += '}';
        ++i;
      }
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // The nearest '}' ends the placeholder even when another '{' comes between: "{a{0}" is taken
    // whole, has no leading digit and is copied as written.
    const size_t close = text.find('}', i + 1);
    if (close == std::string_view::npos) {
      Note(problem, "a '{' left open at " + std::to_string(i));
      out.append(text.substr(i));
      break;
    }
    const std::string_view inside = text.substr(i + 1, close - i - 1);
    size_t digits = 0;
    size_t index = 0;
    bool tooLarge = false;
    while (digits < inside.size() && inside[digits] >= '0' && inside[digits] <= '9') {
      // The index stops growing after at most 10000009, so it cannot overflow, while digits still
      // advances to find what follows the number.
      if (index > 1000000) tooLarge = true;  // no text has that many arguments; stop counting
      if (!tooLarge) index = index * 10 + static_cast<size_t>(inside[digits] - '0');
      ++digits;
    }
    const bool wellFormed = digits > 0 && (digits == inside.size() || inside[digits] == ',' || inside[digits] == ':');
    if (!wellFormed || tooLarge || index >= args.size()) {
      Note(problem, wellFormed ? "placeholder {" + std::string(inside) + "} has no value (" +
                                     std::to_string(args.size()) + " given)"
                               : "'{" + std::string(inside) + "}' is not a placeholder");
      out.append(text.substr(i, close - i + 1));
    } else {
      // The value is not scanned again, so an argument that itself contains "{1}" appears
      // literally.
      out += args[index];
    }
    i = close + 1;
  }
  return out;
}

std::string NotificationText::Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    switch (next) {
      case 'n':
        out += '\n';
        ++i;
        continue;
      case 'r':
        out += '\r';
        ++i;
        continue;
      case 't':
        out += '\t';
        ++i;
        continue;
      case '\\':
        out += '\\';
        ++i;
        continue;
      case '"':
        out += '"';
        ++i;
        continue;
      case '\'':
        out += '\'';
        ++i;
        continue;
      case 'u': {
        const long code = HexAt(text, i + 2, 4);
        if (code >= 0) {
          AppendUtf8(out, static_cast<uint32_t>(code));
          i += 5;
          continue;
        }
        break;
      }
      case 'x': {
        const long code = HexAt(text, i + 2, 2);
        if (code >= 0) {
          // The two digits are a code point, not a raw byte: "\xE9" gives the two bytes 0xC3 0xA9.
          AppendUtf8(out, static_cast<uint32_t>(code));
          i += 3;
          continue;
        }
        break;
      }
      default: break;
    }
    // Only the backslash is written; the character after it is handled by the next turn of the
    // loop.
    out += '\\';
  }
  return out;
}

std::string NotificationText::ToUpper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 'a' && byte <= 'z') {
      out += static_cast<char>(byte - 'a' + 'A');
      continue;
    }
    // These lead bytes cover U+00C0 to U+00FF and U+0400 to U+047F.
    if ((byte == 0xC3 || byte == 0xD0 || byte == 0xD1) && i + 1 < text.size()) {
      const auto second = static_cast<unsigned char>(text[i + 1]);
      const uint32_t code = ((byte & 0x1Fu) << 6) | (second & 0x3Fu);
      if ((second & 0xC0) == 0x80) {
        uint32_t upper = code;
        // 0xF7 is the division sign, not a letter. The result is encoded anew because the lead
        // byte can change: U+0440 (0xD1 0x80) becomes U+0420 (0xD0 0xA0).
        if ((code >= 0xE0 && code <= 0xFE && code != 0xF7) || (code >= 0x430 && code <= 0x44F)) {
          upper = code - 0x20;
        } else if (code >= 0x450 && code <= 0x45F) {
          upper = code - 0x50;
        }
        AppendUtf8(out, upper);
        ++i;
        continue;
      }
    }
    out += static_cast<char>(byte);
  }
  return out;
}

// The result has at least one piece, an empty one for an empty text; AnyPart relies on this.
std::vector<std::string> NotificationText::Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace Notifications
