#pragma once
// The framework's full-screen panel: fades a canvas group in and out over 0.4 s of scaled time.
// It stays active and transparent after closing; only a panel stack that is told to delete it
// destroys it.

#include "engine/core/Object.h"
#include "framework/ui/Panel.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
}  // namespace engine

namespace HBPlugin {

class BigPanel : public Panel {
 public:
  static constexpr float kFadeSeconds = 0.4f;

  /// The faded content; required. Without it the panel logs an error and shows and closes at once.
  engine::Ref<engine::CanvasGroup> CGroup;
  /// Editor artwork; nothing here uses it.
  engine::Ref<engine::Image> Background;
  /// Bound to Close when the panel starts; optional.
  engine::Ref<engine::Button> CloseButton;
  bool DeleteOnClose = false;

  bool IsDeleteOnClose() const override { return DeleteOnClose; }

 protected:
  /// Binds CloseButton. Derived panels that override it call it first.
  void Start() override;
  void OnShowStart() override;
  void OnShowFinish() override;
  /// Tells the close-start callback at once, then fades out; the base OnCloseFinish follows.
  void OnCloseStart() override;
};

}  // namespace HBPlugin
