/*
 * Each click flips the flag, raises the new value and repaints the button; Start paints it once
 * for the initial state.
 */
#include "game/combat_hud/UIAutoFireToggle.h"

#include "engine/ui/Image.h"

namespace QV {

void UIAutoFireToggle::Start() { Recolour(); }

void UIAutoFireToggle::OnPointerClick(engine::PointerEventData&) {
  bEnable = !bEnable;
  EventAutoFireToggle.Raise(bEnable);
  Recolour();
}

void UIAutoFireToggle::Recolour() {
  if (engine::Image* image = ButtonImage.Get()) image->SetColor(bEnable ? EnableColor : DisableColor);
}

}  // namespace QV
