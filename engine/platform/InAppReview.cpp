/*
 * Answers the two review steps, requesting and launching, with operation objects that the caller
 * holds and inspects. The desktop service completes each operation before returning it. The fake
 * does the same unless it is holding; then operations wait in a list until CompletePending ends
 * them, and Finish picks the outcome for both paths.
 */
#include "engine/platform/InAppReview.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

std::string ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::ServiceUnavailable: return "ServiceUnavailable";
    case ReviewErrorCode::ErrorUnknown: return "ErrorUnknown";
  }
  // Reached only by a value outside the enumerators, such as a cast integer: 42 gives
  // "ReviewErrorCode(42)".
  return "ReviewErrorCode(" + std::to_string(static_cast<int>(code)) + ")";
}

void ReviewOperation::Complete(ReviewErrorCode error, ReviewInfo info) {
  // The first completion stands; later calls change neither the error nor the info.
  if (done_) return;
  done_ = true;
  error_ = error;
  info_ = std::move(info);
}

std::shared_ptr<ReviewOperation> DesktopInAppReview::RequestReviewFlow() {
  Log::Info("In-app review requested: no store on this desktop, nothing is shown");
  auto operation = std::make_shared<ReviewOperation>();
  operation->Complete(ReviewErrorCode::NoError, ReviewInfo{"desktop"});
  return operation;
}

std::shared_ptr<ReviewOperation> DesktopInAppReview::LaunchReviewFlow(const ReviewInfo& /*info*/) {
  Log::Info("In-app review launched: no store on this desktop, nothing is shown");
  auto operation = std::make_shared<ReviewOperation>();
  operation->Complete(ReviewErrorCode::NoError);
  return operation;
}

std::shared_ptr<ReviewOperation> FakeInAppReview::RequestReviewFlow() {
  ++requests_;
  // The held entry and the caller share one operation, so completing it later is visible through
  // the pointer returned here.
  Held held{std::make_shared<ReviewOperation>(), false};
  if (hold_) {
    held_.push_back(held);
  } else {
    Finish(held);
  }
  return held.Operation;
}

std::shared_ptr<ReviewOperation> FakeInAppReview::LaunchReviewFlow(const ReviewInfo& info) {
  launched_.push_back(info);
  Held held{std::make_shared<ReviewOperation>(), true};
  if (hold_) {
    held_.push_back(held);
  } else {
    Finish(held);
  }
  return held.Operation;
}

void FakeInAppReview::CompletePending() {
  // Completing may make a waiting caller ask again on a later frame, never inside this loop, but
  // a copy keeps the walk safe either way.
  const std::vector<Held> held = std::exchange(held_, {});
  for (const Held& h : held) Finish(h);
}

// Reads the scripted errors at completion, not at the call, so a held operation ends with whatever
// they are when CompletePending runs.
void FakeInAppReview::Finish(const Held& held) const {
  if (held.IsLaunch) {
    held.Operation->Complete(launchError_);
  } else if (requestError_ == ReviewErrorCode::NoError) {
    held.Operation->Complete(ReviewErrorCode::NoError, ReviewInfo{"fake-review"});
  } else {
    held.Operation->Complete(requestError_);
  }
}

}  // namespace engine
