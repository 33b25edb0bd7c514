/*
 * Runs the overlay's fades as coroutines that start tweens, wait for the same time, land the
 * tweens and then call back. Show, Hide and ShowHideOverlay share one opening sequence: set the
 * look, stop the previous fade, activate the object, note whether there is a callback, start the
 * routine. fade_, fadeHasCallback_ and calls_ describe the current call, and StopRunningFade
 * resets or advances them before a new one begins.
 */
#include "framework/ui/UILoaderBetween.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace HBPlugin {

void UILoaderBetween::Awake() { Owner().SetAsLastSibling(); }

void UILoaderBetween::Show(Callback FinishCallback, bool bHint) {
  SetLook(bHint);
  StopRunningFade();
  Owner().SetActive(true);
  // Read before the callback is moved from, and set after StopRunningFade, which clears the flag.
  fadeHasCallback_ = static_cast<bool>(FinishCallback);
  fade_ = StartRoutine(FadeIn(std::move(FinishCallback)));
}

void UILoaderBetween::Hide(Callback FinishCallback, bool bHint) {
  SetLook(bHint);
  StopRunningFade();
  // The overlay must be active to fade out, so a Hide on an inactive one first shows it with its
  // images opaque.
  Owner().SetActive(true);
  fadeHasCallback_ = static_cast<bool>(FinishCallback);
  fade_ = StartRoutine(FadeOut(std::move(FinishCallback)));
}

void UILoaderBetween::ShowHideOverlay(Callback ActionBetween, bool bHint) {
  SetLook(bHint);
  StopRunningFade();
  Owner().SetActive(true);
  fadeHasCallback_ = static_cast<bool>(ActionBetween);
  // calls_ is passed after StopRunningFade has raised it, so the routine carries its own number.
  // If it starts as 5 and its action calls Show, calls_ becomes 6 and the routine skips its
  // fade-out.
  fade_ = StartRoutine(ShowActHide(std::move(ActionBetween), calls_));
}

void UILoaderBetween::EnableFakeText() {
  if (engine::GameObject* text = UIWaitForPlayersText.Get()) text->SetActive(true);
}

void UILoaderBetween::SetTimeToShowHide() { FadeTime(); }

bool UILoaderBetween::IsFading() const { return fade_ && GetWorld().IsRoutineRunning(fade_.Id); }

void UILoaderBetween::SetLook(bool bHint) {
  if (engine::GameObject* normal = NormalObject.Get()) normal->SetActive(!bHint);
  if (engine::GameObject* hint = HintObject.Get()) hint->SetActive(bHint);
}

void UILoaderBetween::StopRunningFade() {
  if (IsFading()) {
    if (fadeHasCallback_) engine::Log::Warning("Overlay fade replaced by a newer one: its callback is dropped", this);
    StopRoutine(fade_);
  }
  // Raised even when nothing was fading, so each call has its own number. The tweens are killed in
  // that case too, so none left over works against the new fade.
  ++calls_;
  fade_ = {};
  fadeHasCallback_ = false;
  for (const engine::Ref<engine::Image>& image : LoaderBcgrImages) {
    if (image) engine::Tweens::Kill(image.Get());
  }
  if (ContentCGroup) engine::Tweens::Kill(ContentCGroup.Get());
}

float UILoaderBetween::FadeTime() {
  // The default is written back to the field, so later fades reuse it. NaN needs the finite test,
  // since it isn't less than 0; a time of 0 is kept.
  if (!std::isfinite(timeToShowHide) || timeToShowHide < 0.0f) timeToShowHide = kDefaultTime;
  return timeToShowHide;
}

engine::Routine UILoaderBetween::FadeIn(Callback finish) {
  const float time = FadeTime();
  for (const engine::Ref<engine::Image>& ref : LoaderBcgrImages) {
    engine::Image* image = ref.Get();
    // Images switched off by themselves are left out of the fade-in. The others start from alpha
    // 0, while the content group fades from whatever alpha it has.
    if (image == nullptr || !image->Owner().ActiveSelf()) continue;
    image->SetAlpha(0.0f);
    Owner().SetAsLastSibling();
    engine::DOFade(image, 1.0f, time);
  }
  if (engine::CanvasGroup* group = ContentCGroup.Get()) engine::DOFade(group, 1.0f, time);
  co_await engine::WaitSeconds{time};
  // The routine phase comes before the tween phase: land the fades first, so that whatever
  // the callback does, it does behind a fully opaque overlay.
  CompleteFades();
  if (finish) {
    // Cleared before the call, so that a fade started inside the callback doesn't warn about a
    // callback that has in fact run.
    fadeHasCallback_ = false;
    finish();
  }
}

engine::Routine UILoaderBetween::FadeOut(Callback finish) {
  const float time = FadeTime();
  for (const engine::Ref<engine::Image>& ref : LoaderBcgrImages) {
    engine::Image* image = ref.Get();
    if (image == nullptr) continue;
    image->SetAlpha(1.0f);
    engine::DOFade(image, 0.0f, time);
  }
  if (engine::CanvasGroup* group = ContentCGroup.Get()) engine::DOFade(group, 0.0f, time);
  co_await engine::WaitSeconds{time};
  CompleteFades();
  // Deactivating ends this routine at its next wait; this step still runs to its end.
  Owner().SetActive(false);
  // Runs after the deactivation, so a Show made by the callback isn't switched off again by this
  // routine.
  if (finish) {
    fadeHasCallback_ = false;
    finish();
  }
}

void UILoaderBetween::CompleteFades() {
  for (const engine::Ref<engine::Image>& image : LoaderBcgrImages) {
    if (image) engine::Tweens::Complete(image.Get());
  }
  if (ContentCGroup) engine::Tweens::Complete(ContentCGroup.Get());
}

engine::Routine UILoaderBetween::ShowActHide(Callback actionBetween, uint64_t call) {
  // The null callback leaves fadeHasCallback_ as it was, so replacing the overlay during this
  // fade-in still warns that the action is dropped.
  co_await FadeIn(nullptr);
  if (actionBetween) {
    fadeHasCallback_ = false;
    actionBetween();
  }
  // The action may have started another fade, or put the overlay away; awaiting the fade-out
  // would start it even so, over whatever the action began.
  if (call != calls_ || !Owner().ActiveInHierarchy()) co_return;
  co_await FadeOut(nullptr);
}

}  // namespace HBPlugin
