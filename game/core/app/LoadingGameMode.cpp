/*
 * Drives the loading scene from the start of the application instance to the announcement that
 * loading is complete. Load starts the instance and the assets, then a routine that moves the
 * target SliderProgress and at its end either completes or shows the terms panel. Acceptance comes
 * back through OnTermsAccepted, and both ways meet in SendLoadingCompleteEvent. Meanwhile Update
 * eases shown_ towards the target, so the visible bar trails the routine.
 */
#include "game/core/app/LoadingGameMode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/ui/Panel.h"
#include "framework/ui/UILoaderBetween.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/QVUtils.h"
#include "game/core/app/TermsPanel.h"
#include "game/core/config/Assets.h"
#include "game/core/profile/Stats.h"

namespace QV {

void LoadingGameMode::Load() {
  // StartUp loads the profile, so it has to come before the routine, which reads the battle total
  // from it.
  if (QVGameInstance::Exist()) QVGameInstance::I()->StartUp();
  Assets::I()->StartUp();
  StartRoutine(ProgressRoutine());
}

engine::Routine LoadingGameMode::ProgressRoutine() {
  co_await engine::NextFrame{};
  const float step = WaitTime / 10.0f;
  for (int i = 0; i <= 10; ++i) {
    SliderProgress = static_cast<float>(i) / 10.0f;
    // With bWait and a WaitTime of 2, a step is 0.2 s, and the eleven passes take about 2.2 s.
    // Without bWait the target reaches 1 within one frame.
    if (bWait) co_await engine::WaitSeconds{step};
  }
  SliderProgress = 1.0f;
  if (engine::Text* label = LoadingSliderText.Get()) label->SetText("100%");
  if (bWait) co_await engine::WaitSeconds{1.0f};
  // A player with a counted battle passes without the stored acceptance.
  if (QVGameInstance::GetStat(Stats::TotalBattles) > 0.0f ||
      engine::Prefs::GetInt(QV::TermsPanel::kTermsAcceptedPref, 0) == 1) {
    SendLoadingCompleteEvent();
  } else if (HBPlugin::Panel* terms = TermsPanel.Get()) {
    engine::Log::Info("LoadingGameMode: waiting for the terms to be accepted", this);
    terms->Show();
  } else {
    engine::Log::Error("LoadingGameMode: the terms are not accepted and there is no terms panel", this);
  }
}

void LoadingGameMode::OnTermsAccepted() { SendLoadingCompleteEvent(); }

void LoadingGameMode::OnTermsClick() { QVUtils::OnTermsLinkClick(); }

void LoadingGameMode::OnPrivacyClick() { QVUtils::OnPrivacyLinkClick(); }

void LoadingGameMode::SendLoadingCompleteEvent() {
  HBPlugin::UILoaderBetween* loader = Loader.Get();
  if (loader == nullptr) {
    RaiseComplete();
    return;
  }
  // The fade may end after this component is gone, so the callback holds a Ref and checks it
  // instead of using this.
  engine::Ref<LoadingGameMode> self(this);
  loader->Show(
      [self] {
        if (LoadingGameMode* mode = self.Get()) mode->RaiseComplete();
      },
      false);
}

void LoadingGameMode::RaiseComplete() {
  engine::Log::Info("LoadingGameMode: loading complete", this);
  EventOnLoadingComplete.Raise();
}

float LoadingGameMode::EaseTowards(float Value, float Target, float DeltaTime) {
  // The clamp bounds the step: a frame of 0.02 s covers 6% of the gap, and one of a third of a
  // second or more lands on the target without overshooting.
  return Value + (Target - Value) * std::clamp(3.0f * DeltaTime, 0.0f, 1.0f);
}

std::string LoadingGameMode::PercentText(float Value) {
  // Rounds up, so 0.361 shows "37%"; the clamp keeps values outside 0 to 1 within the label's
  // range.
  const int percent = std::clamp(engine::MathUtil::CeilToInt(Value * 100.0f), 0, 100);
  return std::to_string(percent) + "%";
}

void LoadingGameMode::Update() {
  shown_ = EaseTowards(shown_, SliderProgress, engine::Time::DeltaTime());
  if (engine::Slider* slider = LoadingSlider.Get()) slider->SetValueWithoutNotify(shown_);
  if (engine::Text* label = LoadingSliderText.Get()) label->SetText(PercentText(shown_));
}

}  // namespace QV
