#pragma once
// The store's in-app review flow: ask the store for a review session, then launch it with what
// the store handed back. Both steps finish later, through an operation that callers poll (a
// routine can `co_await *operation`). Whether the store really showed anything is never reported,
// as on the phones: a flow that ends without an error may have shown nothing.

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class ReviewErrorCode {
  NoError = 0,
  ErrorRequestingFlow = 1,
  ErrorLaunchingFlow = 2,
  ServiceUnavailable = 3,
  ErrorUnknown = 4,
};

/// "NoError", "ErrorRequestingFlow", ...; "ReviewErrorCode(<n>)" for a number without a name.
std::string ReviewErrorCodeName(ReviewErrorCode code);

/// What a successful request hands back, to be passed to the launch unchanged.
struct ReviewInfo {
  std::string Token;
};

/// One step of the flow. Only the service that made it completes it, once.
class ReviewOperation {
 public:
  bool IsDone() const { return done_; }
  /// NoError until it completes.
  ReviewErrorCode Error() const { return error_; }
  /// The session of a successful request; empty otherwise.
  const ReviewInfo& Info() const { return info_; }

  /// Marks it done; a second completion is ignored.
  void Complete(ReviewErrorCode error, ReviewInfo info = {});

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  ReviewInfo info_;
};

class IInAppReview {
 public:
  virtual ~IInAppReview() = default;

  /// Asks the store for a review session. Never null.
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  /// Shows the store's review sheet for a session from RequestReviewFlow. Never null.
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

/// Desktops have no store: each step logs one line and completes at once without an error.
class DesktopInAppReview : public IInAppReview {
 public:
  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;
};

/// Test double, scripted: each step answers with the error set for it (NoError at construction)
/// and the session token "fake-review". Steps complete at once unless holding is on; held ones
/// wait for CompletePending. Every call is recorded.
class FakeInAppReview : public IInAppReview {
 public:
  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override;

  void SetRequestError(ReviewErrorCode error) { requestError_ = error; }
  void SetLaunchError(ReviewErrorCode error) { launchError_ = error; }
  /// While on, new operations stay pending until CompletePending.
  void SetHold(bool hold) { hold_ = hold; }
  /// Completes every held operation, oldest first, with the errors set now.
  void CompletePending();

  int RequestCount() const { return requests_; }
  /// The sessions launched, oldest first.
  const std::vector<ReviewInfo>& Launched() const { return launched_; }

 private:
  struct Held {
    std::shared_ptr<ReviewOperation> Operation;
    bool IsLaunch = false;
  };
  void Finish(const Held& held) const;

  ReviewErrorCode requestError_ = ReviewErrorCode::NoError;
  ReviewErrorCode launchError_ = ReviewErrorCode::NoError;
  bool hold_ = false;
  int requests_ = 0;
  std::vector<ReviewInfo> launched_;
  std::vector<Held> held_;
};

}  // namespace engine
