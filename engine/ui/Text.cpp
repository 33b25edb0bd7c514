/*
 * Estimates a label's size from its text alone. Tags are stripped first when rich text is on, then
 * the longest line's characters give the width and the number of lines gives the height, both
 * scaled by font size. Lines break only at newlines; wrapping to a given width is not considered.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {

namespace {

constexpr float kCharacterWidth = 0.5f;
constexpr float kLineHeight = 1.2f;

// Takes what stands between the angle brackets. "size=20" and "/size" are accepted, "b=1" is not,
// and names must match in lower case.
bool IsKnownTag(std::string_view inside) {
  if (!inside.empty() && inside.front() == '/') inside.remove_prefix(1);
  const size_t end = inside.find('=');
  const std::string_view name = inside.substr(0, end);
  constexpr std::array<std::string_view, 6> kTags = {"b", "i", "size", "color", "material", "quad"};
  if (std::find(kTags.begin(), kTags.end(), name) == kTags.end()) return false;
  // A value belongs to every tag but b and i; a closing tag has none.
  return end == std::string_view::npos || (name != "b" && name != "i");
}

}  // namespace

std::string Text::StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos && IsKnownTag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
    }
    // A '<' that opens no known tag is kept as text and the scan moves on by one character only,
    // so in "1<2 <b>x" the real tag after it is still found.
    out.push_back(text[i]);
    ++i;
  }
  return out;
}

size_t Text::CountCharacters(std::string_view text) {
  // Continuation bytes (10xxxxxx) belong to the character before them.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u; }));
}

std::string Text::PlainText() const { return richText_ ? StripRichText(text_) : text_; }

float Text::PreferredWidth() const {
  const std::string plain = PlainText();
  size_t longest = 0;
  size_t start = 0;
  // start may equal the size, for an empty text or after a final newline, and then measures an
  // empty line; the next step goes past the size and ends the loop. "abc\nde" at size 14 gives 3 *
  // 14 * 0.5 = 21.
  while (start <= plain.size()) {
    const size_t end = std::min(plain.find('\n', start), plain.size());
    longest = std::max(longest, CountCharacters(std::string_view(plain).substr(start, end - start)));
    start = end + 1;
  }
  return static_cast<float>(longest) * static_cast<float>(fontSize_) * kCharacterWidth;
}

float Text::PreferredHeight() const {
  const std::string plain = PlainText();
  if (plain.empty()) return 0.0f;
  // A final newline opens another line: "a\n" at size 14 counts two and gives 2 * 14 * 1.2 = 33.6.
  const auto lines = static_cast<size_t>(std::count(plain.begin(), plain.end(), '\n')) + 1;
  return static_cast<float>(lines) * static_cast<float>(fontSize_) * kLineHeight;
}

Component* Text::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<Text>();
  if (copy == nullptr) return nullptr;
  CopyGraphic(*copy);
  copy->text_ = text_;
  copy->fontSize_ = fontSize_;
  copy->richText_ = richText_;
  copy->alignment_ = alignment_;
  return copy;
}

}  // namespace engine
