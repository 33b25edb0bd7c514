#pragma once
// A dialog that pops in over a dimming background and shrinks away, deleted on close (its asset
// instance released) unless told otherwise. Every animation runs on unscaled time, so a popup
// over a paused game (time scale 0) opens and closes as usual; only the show of a popup without
// ScalableRect is timed by a scaled delayed call, and waits for the game to run.
//
// Timings: show 0.5 s (background to BackgroundAlpha in 0.3 s; ScalableRect punched by 0.2 over
// 0.5 s), close 0.6 s (background to 0 in 0.6 s; ScalableRect to scale (0, 0, 1) in 0.4 s,
// InBack). InnerCGroup takes taps only between the end of the show and the start of the close.
//
// The background's fade ends the close. A popup without a Background still finishes closing
// 0.6 s (unscaled) after the close started.

#include "engine/core/Object.h"
#include "framework/ui/Panel.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace HBPlugin {

class PopupPanel : public Panel {
 public:
  static constexpr float kBackgroundShowSeconds = 0.3f;
  static constexpr float kShowSeconds = 0.5f;
  static constexpr float kCloseSeconds = 0.6f;
  static constexpr float kScaleCloseSeconds = 0.4f;

  /// The dialog's content; optional.
  engine::Ref<engine::CanvasGroup> InnerCGroup;
  /// What pops in and shrinks away; optional.
  engine::Ref<engine::RectTransform> ScalableRect;
  /// The dimmer; its fade ends the close.
  engine::Ref<engine::Image> Background;
  /// Bound to Close when the popup starts; optional.
  engine::Ref<engine::Button> CloseButton;
  /// Delete the object on close instead of deactivating it.
  bool DeleteOnClose = true;
  /// The dimmer's alpha when shown.
  float BackgroundAlpha = 0.82f;

  bool IsDeleteOnClose() const override { return DeleteOnClose; }

 protected:
  /// Binds CloseButton. Derived popups that override it call it first.
  void Start() override;
  /// Kills the tweens on ScalableRect and Background. Derived popups that override it call it.
  void OnDestroy() override;
  /// Activates the object and starts the pop-in; OnShowFinish follows when it ends.
  void OnShowStart() override;
  /// InnerCGroup takes taps again, then the base.
  void OnShowFinish() override;
  /// Starts the shrink and fade; OnCloseFinish follows when the fade ends.
  void OnCloseStart() override;
  /// The base, then deletion (release of an asset instance) or deactivation.
  void OnCloseFinish() override;
};

}  // namespace HBPlugin
