#pragma once
// A single-line text input. A person taps it to start editing (it becomes the event system's
// selected element), types, and ends the edit by submitting or by tapping elsewhere; OnEndEdit is
// raised with the text then. Every change of the text raises OnValueChanged.
//
// Lengths count characters (UTF-8 code points), not bytes. A line break or tab never enters the
// text: typed, a line break submits; set by code, they are removed. The first character typed in
// an edit replaces the whole text (the text is selected when the edit starts).

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
 public:
  const std::string& GetText() const { return text_; }
  /// Cut to the character limit, line breaks and tabs removed; OnValueChanged when it changes.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  /// 0 for no limit. Negative values count as 0. Shortens the current text when it is longer.
  int CharacterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  /// The label that shows the text, and the graphic shown while the text is empty (both optional).
  Text* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* text);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* placeholder);

  bool IsFocused() const { return focused_; }
  /// Starts an edit (when active and interactable); nothing if one is running.
  void ActivateInputField();
  /// Ends the edit: OnEndEdit with the text. Nothing when not editing.
  void DeactivateInputField();
  /// Types `typed` into a running edit, character by character, as a keyboard would: characters
  /// beyond the limit are dropped, a line break submits (ending the edit) and stops the typing.
  /// Returns false when no edit is running.
  bool Type(std::string_view typed);
  /// Removes the last character of a running edit (all of a selected text).
  bool Backspace();
  /// Ends the edit as the keyboard's done key does.
  void Submit() { DeactivateInputField(); }

  Event<const std::string&> OnValueChanged;
  Event<const std::string&> OnEndEdit;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnDeselect() override;

  Component* CloneOnto(GameObject& target) const override;
  void RemapReferences(const CloneMap& map) override;

 protected:
  bool SelectsOnPress() const override { return true; }
  /// A field that goes away stops editing without raising OnEndEdit.
  void OnDisable() override;

 private:
  std::string Sanitised(std::string_view text) const;
  void Apply(std::string text, bool notify);
  void ShowText();

  std::string text_;
  int characterLimit_ = 0;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
  bool focused_ = false;
  bool selectedAll_ = false;
};

}  // namespace engine
