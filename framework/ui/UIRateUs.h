#pragma once
// The rate-us popup: yes, no and close buttons whose listeners the controller switches on and
// off. A PopupPanel (deleted on close, dimmer at 0.82); its close button is the popup's own.

#include <functional>

#include "engine/core/Object.h"
#include "framework/ui/PopupPanel.h"

namespace engine {
class Button;
}

namespace HBPlugin {

class UIRateUs : public PopupPanel {
 public:
  using Action = std::function<void()>;

  engine::Ref<engine::Button> YesButton;
  engine::Ref<engine::Button> NoButton;
  Action CurrentYesCallback;
  Action CurrentNoCallback;
  Action CurrentCloseCallback;

  /// On: keeps the three actions and adds them as click listeners of YesButton, NoButton and
  /// CloseButton (an absent button or action is skipped); listeners an earlier "on" added are
  /// taken away first, so none is ever added twice. Off: removes the kept actions from the same
  /// buttons; the arguments are not used.
  void ToggleListeners(bool bOn, Action yes, Action no, Action close);
  /// ToggleListeners, then Show (on) or Close (off).
  void Toggle(bool bOn, Action yes, Action no, Action close);
};

}  // namespace HBPlugin
