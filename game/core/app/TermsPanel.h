#pragma once
// The terms panel of the loading scene: fades in over half a second, and once accepted stores
// the acceptance ("TermsAccepted" = 1) and stops taking taps.

#include "engine/core/Object.h"
#include "framework/ui/Panel.h"

namespace engine {
class CanvasGroup;
}

namespace QV {

class TermsPanel : public HBPlugin::Panel {
 public:
  static constexpr const char* kTermsAcceptedPref = "TermsAccepted";
  static constexpr float kFadeSeconds = 0.5f;

  engine::Ref<engine::CanvasGroup> CGroup;

  /// Activates the object, fades CGroup to 1, then the panel counts as shown.
  void Show() override;
  /// Deactivates the object and closes the panel.
  void Close() override;
  /// Stores the acceptance (flushed at once) and makes the panel stop taking taps.
  void OnAcceptClick();
};

}  // namespace QV
