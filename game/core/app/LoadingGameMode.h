#pragma once
// The controller of the loading scene: starts the application instance, fills the progress bar
// in eleven steps, holds a first-time player at the terms panel until they accept, then fades
// the transition overlay in and announces that loading is complete.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/managers/AManager.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace HBPlugin {
class Panel;
class UILoaderBetween;
}  // namespace HBPlugin

namespace QV {

class LoadingGameMode : public HBPlugin::AManager<LoadingGameMode> {
 public:
  using OnLoadingComplete = engine::Event<>;

  /// Loading finished and the overlay covers the screen.
  OnLoadingComplete EventOnLoadingComplete;
  engine::Ref<engine::Slider> LoadingSlider;
  engine::Ref<engine::Text> LoadingSliderText;
  /// The bar's target, 0 to 1.
  float SliderProgress = 0.0f;
  engine::Ref<HBPlugin::UILoaderBetween> Loader;
  engine::Ref<HBPlugin::Panel> TermsPanel;
  /// Wait between the bar's steps.
  bool bWait = false;
  /// Seconds of the waited steps together.
  float WaitTime = 0.0f;

  /// Starts the application instance, then the asset loader, then the progress routine.
  void Load();
  /// The terms were accepted: on to the completion.
  void OnTermsAccepted();
  /// Opens the terms or the privacy page.
  void OnTermsClick();
  void OnPrivacyClick();
  /// Fades the overlay in (normal look) and raises EventOnLoadingComplete when it covers the
  /// screen; at once without an overlay.
  void SendLoadingCompleteEvent();
  void SetABTestGroup() {}
  void SendABTestGroupRoutine() {}

  /// The bar's eased value and its label text ("37%").
  static float EaseTowards(float Value, float Target, float DeltaTime);
  static std::string PercentText(float Value);

 protected:
  void Update() override;

 private:
  engine::Routine ProgressRoutine();
  void RaiseComplete();

  float shown_ = 0.0f;
};

}  // namespace QV
