/*
 * Wires the click listeners of a yes/no/close popup and opens or closes it. Toggle always runs
 * ToggleListeners first, so the buttons are wired before the popup shows and unwired before it
 * closes. The tags identify the listeners across calls, together with the popup's own address.
 */
#include "framework/ui/UIRateUs.h"

#include <utility>

#include "engine/ui/Button.h"

namespace HBPlugin {

namespace {

constexpr const char* kYesTag = "RateUsYes";
constexpr const char* kNoTag = "RateUsNo";
constexpr const char* kCloseTag = "RateUsClose";

}  // namespace

void UIRateUs::ToggleListeners(bool bOn, Action yes, Action no, Action close) {
  // Listeners are named by (this popup, tag), so removing needs neither the actions nor a match
  // of their identity.
  if (engine::Button* button = YesButton.Get()) button->OnClick.Remove(this, kYesTag);
  if (engine::Button* button = NoButton.Get()) button->OnClick.Remove(this, kNoTag);
  if (engine::Button* button = CloseButton.Get()) button->OnClick.Remove(this, kCloseTag);
  if (!bOn) return;

  // Reached only when switching on; switching off leaves the Current callbacks holding their last
  // actions, merely detached from the buttons.
  CurrentYesCallback = std::move(yes);
  CurrentNoCallback = std::move(no);
  CurrentCloseCallback = std::move(close);
  // An empty action is never attached, since calling an empty std::function throws.
  if (engine::Button* button = YesButton.Get(); button != nullptr && CurrentYesCallback) {
    button->OnClick.Add(this, kYesTag, CurrentYesCallback);
  }
  if (engine::Button* button = NoButton.Get(); button != nullptr && CurrentNoCallback) {
    button->OnClick.Add(this, kNoTag, CurrentNoCallback);
  }
  if (engine::Button* button = CloseButton.Get(); button != nullptr && CurrentCloseCallback) {
    button->OnClick.Add(this, kCloseTag, CurrentCloseCallback);
  }
}

void UIRateUs::Toggle(bool bOn, Action yes, Action no, Action close) {
  ToggleListeners(bOn, std::move(yes), std::move(no), std::move(close));
  if (bOn) {
    Show();
  } else {
    Close();
  }
}

}  // namespace HBPlugin
