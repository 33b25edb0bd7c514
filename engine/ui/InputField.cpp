/*
 * Edits a single line of UTF-8 text and mirrors it into a label and a placeholder. Text set by
 * code is cleaned by Sanitised, typed text is filtered in Type, and both end in Apply, which
 * stores it, refreshes the display and raises OnValueChanged. An edit starts on a press and ends
 * on submit, deselect or disable. Listeners run in the middle of these calls and may change or
 * destroy the field, so state is settled before an event is raised.
 */
#include "engine/ui/InputField.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

/// The byte length of the UTF-8 character starting at `text[i]` (1 for a stray byte).
size_t CharacterLength(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 1;
  if ((lead & 0xE0u) == 0xC0u) {
    length = 2;
  } else if ((lead & 0xF0u) == 0xE0u) {
    length = 3;
  } else if ((lead & 0xF8u) == 0xF0u) {
    length = 4;
  }
  // Counts only continuation bytes that are really there, so a sequence cut short never reaches
  // past the end or swallows the next character. The lead byte E2 announces 3 bytes, but followed
  // by a plain letter it counts as 1.
  size_t n = 1;
  while (n < length && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0u) == 0x80u) ++n;
  return n;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::string InputField::Sanitised(std::string_view text) const {
  std::string out;
  out.reserve(text.size());
  size_t characters = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t length = CharacterLength(text, i);
    const char c = text[i];
    if (!IsLineBreak(c) && c != '\t') {
      if (characterLimit_ > 0 && characters >= static_cast<size_t>(characterLimit_)) break;
      out.append(text.substr(i, length));
      ++characters;
    }
    i += length;
  }
  return out;
}

void InputField::Apply(std::string text, bool notify) {
  // Unchanged text raises nothing, so callers need not check for themselves.
  if (text == text_) return;
  text_ = std::move(text);
  ShowText();
  if (!notify) return;
  // Listeners get a local copy, as one of them may set text_ again while the event is being
  // raised.
  const std::string copy = text_;
  RaiseFromCopy(OnValueChanged, copy);
}

void InputField::ShowText() {
  if (Text* label = textComponent_.Get()) label->SetText(text_);
  if (Graphic* placeholder = placeholder_.Get()) placeholder->SetEnabled(text_.empty());
}

void InputField::SetText(std::string_view text) { Apply(Sanitised(text), true); }
void InputField::SetTextWithoutNotify(std::string_view text) { Apply(Sanitised(text), false); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  // Only a cut can change the text here: "hello" with a limit of 3 becomes "hel" and raises the
  // event.
  Apply(Sanitised(text_), true);
}

void InputField::SetTextComponent(Text* text) {
  textComponent_ = text;
  ShowText();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  ShowText();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActive() || !IsInteractable()) return;
  // Set before selecting, so that a call back into this method during the selection returns at the
  // check above.
  focused_ = true;
  selectedAll_ = true;
  // Selected, so that a tap anywhere else ends the edit.
  EventSystem::Of(GetWorld()).SetSelected(&Owner());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that ends the edit again does not raise it twice, and
  // one that starts a new edit is not undone.
  focused_ = false;
  selectedAll_ = false;
  const std::string text = text_;
  RaiseFromCopy(OnEndEdit, text);
}

bool InputField::Type(std::string_view typed) {
  if (!focused_) return false;
  Ref<InputField> self(this);
  for (size_t i = 0; i < typed.size();) {
    const size_t length = CharacterLength(typed, i);
    const char c = typed[i];
    // Advanced before the early exits below, so a skipped tab cannot stall the loop.
    i += length;
    if (IsLineBreak(c)) {
      Submit();
      return true;
    }
    if (c == '\t') continue;
    std::string next = selectedAll_ ? std::string() : text_;
    selectedAll_ = false;
    const size_t count = Text::CountCharacters(next);
    // Selected text is already gone from the count: with a limit of 3 and "abc" selected, typing
    // "x" counts 0 and leaves "x".
    if (characterLimit_ > 0 && count >= static_cast<size_t>(characterLimit_)) {
      // A full field still loses its selected text to the first key.
      Apply(std::move(next), true);
      if (!self) return true;
      continue;
    }
    next.append(typed.substr(i - length, length));
    Apply(std::move(next), true);
    // A listener may have ended the edit or destroyed the field.
    if (!self || !focused_) return true;
  }
  return true;
}

bool InputField::Backspace() {
  if (!focused_) return false;
  std::string next = text_;
  if (selectedAll_) {
    next.clear();
  } else if (!next.empty()) {
    // Steps back over continuation bytes to the lead byte, so a whole character goes: in the bytes
    // 61 C3 A9 it moves from index 2 to 1 and leaves 61.
    size_t end = next.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(next[end]) & 0xC0u) == 0x80u) --end;
    next.erase(end);
  }
  selectedAll_ = false;
  Apply(std::move(next), true);
  return true;
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData& /*eventData*/) {
  // The press already started the edit; a click is where a phone would raise its keyboard.
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnDisable() {
  // Cleared before the base call, so that an OnDeselect arriving from it finds no edit to end.
  focused_ = false;
  selectedAll_ = false;
  Selectable::OnDisable();
}

Component* InputField::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<InputField>();
  if (copy == nullptr) return nullptr;
  CopySelectable(*copy);
  // Written directly, so cloning raises no event, and the clone starts without a running edit.
  // Both references still point at the source's objects until RemapReferences swaps them.
  copy->text_ = text_;
  copy->characterLimit_ = characterLimit_;
  copy->textComponent_ = textComponent_;
  copy->placeholder_ = placeholder_;
  return copy;
}

void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  textComponent_ = map.Remap(textComponent_);
  placeholder_ = map.Remap(placeholder_);
}

}  // namespace engine
