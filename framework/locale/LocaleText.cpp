#include "framework/locale/LocaleText.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"

namespace HBPlugin {

std::string LocaleText::ReplaceNewlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'N') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void LocaleText::Awake() {
  if (IsInitialised || Locale::I() == nullptr) return;
  if (auto* text = Owner().GetComponent<engine::Text>()) Label = engine::Ref<engine::Graphic>(text);
  Show(Locale::GetText(Sid));
}

void LocaleText::UpdateText(const Locale& L) { Show(L.Get(Sid)); }

void LocaleText::SetText(std::string_view Text, std::string_view SidToSet) {
  Sid = std::string(SidToSet);
  IsInitialised = true;
  Show(Text);
}

// A label set up before its first activation has not been looked for yet; finding it here lets a
// panel fill its labels while they are still hidden.
engine::Graphic* LocaleText::FindLabel() {
  if (!Label) Label = engine::Ref<engine::Graphic>(Owner().GetComponent<engine::Text>());
  return Label.Get();
}

void LocaleText::Show(std::string_view text) {
  auto* label = dynamic_cast<engine::Text*>(FindLabel());
  if (label == nullptr) return;
  label->SetText(IsCheckForNewline ? ReplaceNewlines(text) : std::string(text));
}

}  // namespace HBPlugin
