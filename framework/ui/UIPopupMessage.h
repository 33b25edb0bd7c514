#pragma once
// A toast: one text that pops in through its show-hide element, stays 1.2 s and goes away by
// itself. Showing it again while it is up changes the text and restarts the 1.2 s.

#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/ui/Panel.h"

namespace engine {
class Text;
}

namespace HBPlugin {

class UIShowHideElement;

class UIPopupMessage : public Panel {
 public:
  static constexpr float kStaySeconds = 1.2f;

  /// The message label; optional.
  engine::Ref<engine::Text> Description;
  /// What pops the toast in and out; optional.
  engine::Ref<UIShowHideElement> SHE;
  /// The running hide countdown; empty when none runs.
  engine::RoutineHandle HideDelayCroutineHandle;

  using Panel::Show;
  /// Shows the localised text of `sid` (the key itself before the locale is ready), pops the
  /// element in from its hidden pose and hides the toast kStaySeconds of unscaled time later.
  /// The toast's object is activated too, so that its countdown can run.
  void Show(std::string_view sid);
  /// Stops the countdown and hides the element from wherever it is.
  void Hide();
  /// The hide countdown is running.
  bool IsCountingDown() const;

 private:
  engine::Routine HideDelay(float seconds);
};

}  // namespace HBPlugin
