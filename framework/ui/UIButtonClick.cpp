#include "framework/ui/UIButtonClick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace HBPlugin {

void UIButtonClick::Awake() { MyButton = engine::Ref<engine::Button>(Owner().GetComponent<engine::Button>()); }

void UIButtonClick::OnEnable() { ToggleClickListener(true); }

void UIButtonClick::OnDisable() { ToggleClickListener(false); }

// The member pointer names the base's slot, so the listener calls the derived override and is
// still removed by the same identity.
void UIButtonClick::ToggleClickListener(bool bOn) {
  engine::Button* button = MyButton.Get();
  if (button == nullptr) return;
  if (bOn) {
    button->OnClick.Add(this, &UIButtonClick::OnButtonClick);
  } else {
    button->OnClick.Remove(this, &UIButtonClick::OnButtonClick);
  }
}

void UIButtonClick::OnButtonClick() { engine::Log::Warning(kNotImplemented, this); }

}  // namespace HBPlugin
