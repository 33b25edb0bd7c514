#pragma once
// The component on a label that shows the text of one key. On its first activation it shows the
// locale's text of `Sid`, unless the locale is not ready yet or SetText came first: then the
// label keeps what it shows.

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace HBPlugin {

class Locale;

class LocaleText : public engine::Component {
 public:
  LocaleText() = default;
  /// For code that adds the component to an active object, where Awake runs at once.
  explicit LocaleText(std::string sid, bool checkForNewline = false)
      : Sid(std::move(sid)), IsCheckForNewline(checkForNewline) {}

  /// The key shown.
  std::string Sid;
  /// Where texts are written: an engine::Text on this object (found when first needed); any other
  /// graphic is left unchanged.
  engine::Ref<engine::Graphic> Label;
  /// Set by SetText: the first activation then leaves the label alone.
  bool IsInitialised = false;
  /// Turns every backslash-N pair of a shown text into a line break.
  bool IsCheckForNewline = false;

  /// Shows L's text of Sid.
  virtual void UpdateText(const Locale& L);
  /// Remembers SidToSet as Sid and shows Text itself (not looked up).
  virtual void SetText(std::string_view Text, std::string_view SidToSet);

  /// `text` with every two-character sequence backslash, 'N' replaced by '\n'.
  static std::string ReplaceNewlines(std::string_view text);

 protected:
  void Awake() override;

 private:
  engine::Graphic* FindLabel();
  void Show(std::string_view text);
};

}  // namespace HBPlugin
