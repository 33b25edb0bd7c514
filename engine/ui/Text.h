#pragma once
// A label. The text is kept exactly as written, rich-text tags included; PlainText is what a
// reader would see. There is no font in a headless run, so the size a label would like in a
// layout is an estimate: each character half the font size wide, each line 1.2 font sizes high.

#include <string>
#include <string_view>
#include <utility>

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
 public:
  const std::string& GetText() const { return text_; }
  /// A different text asks for a new layout (its preferred size may change); the same one does not.
  void SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetLayoutDirty();
  }
  /// The text without the rich-text tags it understands (b, i, size, color, material, quad), when
  /// rich text is on; the text itself otherwise.
  std::string PlainText() const;

  int FontSize() const { return fontSize_; }
  /// Negative sizes are taken as 0.
  void SetFontSize(int size) {
    fontSize_ = size < 0 ? 0 : size;
    SetLayoutDirty();
  }
  bool RichText() const { return richText_; }
  void SetRichText(bool value) {
    richText_ = value;
    SetLayoutDirty();
  }
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }

  float MinWidth() const override { return 0.0f; }
  float MinHeight() const override { return 0.0f; }
  float PreferredWidth() const override;
  float PreferredHeight() const override;

  /// Strips the understood rich-text tags from `text`.
  static std::string StripRichText(std::string_view text);
  /// The number of characters (UTF-8 code points) in `text`.
  static size_t CountCharacters(std::string_view text);

  Component* CloneOnto(GameObject& target) const override;

 private:
  std::string text_;
  int fontSize_ = 14;
  bool richText_ = true;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace engine
