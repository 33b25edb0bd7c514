/*
 * Shows a localised toast and takes it away after a countdown. Show sets the text, starts the
 * pop-in and launches HideDelay, which ends in the same Hide that callers may use early.
 * HideDelayCroutineHandle ties them together: Show and Hide both stop the routine it names, so an
 * old countdown can't hide a newer toast.
 */
#include "framework/ui/UIPopupMessage.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/ui/UIShowHideElement.h"

namespace HBPlugin {

void UIPopupMessage::Show(std::string_view sid) {
  StopRoutine(HideDelayCroutineHandle);
  if (engine::Text* description = Description.Get()) description->SetText(Locale::GetText(sid));
  if (UIShowHideElement* element = SHE.Get()) element->Show(true);
  if (!Owner().ActiveSelf()) Owner().SetActive(true);
  HideDelayCroutineHandle = StartRoutine(HideDelay(kStaySeconds));
}

void UIPopupMessage::Hide() {
  StopRoutine(HideDelayCroutineHandle);
  if (UIShowHideElement* element = SHE.Get()) element->Hide(false);
}

bool UIPopupMessage::IsCountingDown() const {
  return HideDelayCroutineHandle && GetWorld().IsRoutineRunning(HideDelayCroutineHandle.Id);
}

engine::Routine UIPopupMessage::HideDelay(float seconds) {
  // Counted frame by frame in unscaled time, so a toast over a paused game still goes away.
  float left = seconds;
  while (left > 0.0f) {
    co_await engine::NextFrame{};
    left -= engine::Time::UnscaledDeltaTime();
  }
  // Cleared first because Hide stops the routine the handle names, which here is the one still
  // running this line.
  HideDelayCroutineHandle = {};
  Hide();
}

}  // namespace HBPlugin
