/*
 * Decides from two stored records whether to put up a rating popup, and turns the button tapped
 * there into new records. ShowRateUs leads through the answer and delay checks to ShowRateUsPanel,
 * which starts an asynchronous spawn; OnPopupSpawned then attaches the button actions and shows
 * the popup. A tap stores the answer first and closes the popup through UIRateUsInstance last. A
 * yes also starts the review coroutine, which belongs to the controller and not to the popup.
 */
#include "framework/ui/RateUsController.h"

#include <memory>
#include <optional>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/time/Clock.h"
#include "engine/time/DateTime.h"
#include "framework/persistence/Persistence.h"
#include "framework/ui/UIRateUs.h"

namespace HBPlugin {

// The refusal time is read only for an answer of -1: 0 asks at once, and 1, like any other value,
// ends here.
void RateUsController::ShowRateUs(int IntParam, bool BoolParam, float FloatParam) {
  if (!ShowRateUsCondition(IntParam, BoolParam, FloatParam)) return;
  const int answer = GetRateUsResult();
  if (answer == 0 || (answer == -1 && IsRateUsDelayElapsed())) ShowRateUsPanel();
}

int RateUsController::GetRateUsResult() const { return Persistence::GetEncrypted<int>(RateUsResultSaveKey, 0); }

bool RateUsController::IsRateUsDelayElapsed() const {
  const std::string stored = Persistence::GetEncrypted<std::string>(RateUsLastShow, std::string());
  if (stored.empty()) return true;
  const std::optional<engine::DateTime> refused = engine::DateTime::TryParse(stored);
  if (!refused) return true;
  // With the default 259200 s, a refusal 172800 s ago (two days) gives false and one exactly
  // 259200 s ago gives true. A stored time ahead of the clock gives a negative wait, which counts
  // as not elapsed.
  const double waited = (engine::WallClock::UtcNow() - *refused).TotalSeconds();
  return waited >= static_cast<double>(RateUsDelaySec);
}

void RateUsController::ReRateUsRoutine() {
  if (IsRateUsDelayElapsed()) ShowRateUsPanel();
}

bool RateUsController::ShowRateUsCondition(int /*IntParam*/, bool /*BoolParam*/, float /*FloatParam*/) { return true; }

bool RateUsController::IsAsking() const {
  // Covers the gap between the request and the arrival, when UIRateUsInstance doesn't point to the
  // new popup yet.
  if (spawn_.Status() == engine::AssetStatus::Loading) return true;
  const UIRateUs* popup = UIRateUsInstance.Get();
  return popup != nullptr && popup->IsPanelShown;
}

void RateUsController::ShowRateUsPanel() {
  // Two popups would share one UIRateUsInstance, and a button of the first would close the second.
  if (IsAsking()) return;
  // The handle is stored before the completion action is attached, because OnPopupSpawned reads
  // the result from spawn_ and not from the handle passed to the action.
  spawn_ = engine::AssetRegistry::Of(GetWorld()).InstantiateAsync(UIInfoPanelRef, RateUsPanelParent.Get());
  spawn_.OnCompleted(this, [this](const engine::AssetHandle<engine::GameObject>&) { OnPopupSpawned(); });
}

void RateUsController::OnPopupSpawned() {
  engine::GameObject* instance = spawn_.Result();
  if (instance == nullptr) {
    engine::Log::Error("Rate-us popup '" + UIInfoPanelRef + "' couldn't be made: " + spawn_.Error(), this);
    return;
  }
  UIRateUs* popup = instance->GetComponent<UIRateUs>();
  // Assigned before the null check, so a template without UIRateUs also clears a reference left by
  // an earlier popup.
  UIRateUsInstance = engine::Ref<UIRateUs>(popup);
  if (popup == nullptr) {
    engine::Log::Error("Rate-us template '" + UIInfoPanelRef + "' has no UIRateUs: its instance is released", this);
    engine::AssetRegistry::Of(GetWorld()).Release(spawn_);
    return;
  }
  // The popup may outlive the controller (another parent, a kept object): the actions hold it weakly.
  const engine::Ref<RateUsController> self(this);
  popup->ToggleListeners(
      true,
      [self] {
        if (RateUsController* controller = self.Get()) controller->OnYesClick();
      },
      [self] {
        if (RateUsController* controller = self.Get()) controller->OnNoClick();
      },
      [self] {
        if (RateUsController* controller = self.Get()) controller->OnCloseClick();
      });
  popup->Show();
}

void RateUsController::OnYesClick() {
  // Saved before the flow starts and not undone when the flow fails, so ShowRateUs doesn't ask
  // again after either outcome.
  Persistence::SaveEncrypted<int>(RateUsResultSaveKey, 1);
  PlatformNativeRateUs();
  ClosePopup();
}

void RateUsController::OnNoClick() {
  StoreRefusal();
  ClosePopup();
}

void RateUsController::OnCloseClick() {
  StoreRefusal();
  ClosePopup();
}

// Shared by no and close. Each refusal overwrites the time, so the delay counts from the latest
// one.
void RateUsController::StoreRefusal() {
  Persistence::SaveEncrypted<int>(RateUsResultSaveKey, -1);
  Persistence::SaveEncrypted<std::string>(RateUsLastShow, engine::WallClock::UtcNow().ToString());
}

void RateUsController::ClosePopup() {
  UIRateUs* popup = UIRateUsInstance.Get();
  if (popup == nullptr) return;
  // The actions come off before Close, so that a tap during the closing can't store a second
  // answer.
  popup->ToggleListeners(false, nullptr, nullptr, nullptr);
  popup->Close();
}

void RateUsController::PlatformNativeRateUs() {
  // The handle stays set after its routine ends, so the world is asked whether it still runs; once
  // it has ended, a new flow may start.
  if (review_ && GetWorld().IsRoutineRunning(review_.Id)) return;
  review_ = StartRoutine(ReviewFlow());
}

// The shared pointers live in the coroutine's frame and keep the service and both operations alive
// across the waits. The launch needs the Info of a request that ended without error, so the two
// steps can't be swapped or run together.
engine::Routine RateUsController::ReviewFlow() {
  const std::shared_ptr<engine::IInAppReview> review = engine::Platform::InAppReview();
  const std::shared_ptr<engine::ReviewOperation> request = review->RequestReviewFlow();
  co_await *request;
  if (request->Error() != engine::ReviewErrorCode::NoError) {
    engine::Log::Error(
        "Rate us: the review flow couldn't be requested: " + engine::ReviewErrorCodeName(request->Error()), this);
    co_return;
  }
  const std::shared_ptr<engine::ReviewOperation> launch = review->LaunchReviewFlow(request->Info());
  co_await *launch;
  if (launch->Error() != engine::ReviewErrorCode::NoError) {
    engine::Log::Error("Rate us: the review flow couldn't be launched: " + engine::ReviewErrorCodeName(launch->Error()),
                       this);
  }
}

}  // namespace HBPlugin
