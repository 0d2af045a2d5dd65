// The store's in-app review flow as the platform offers it: ask for a review flow, then launch it
// with the review information that came back. Both steps are asynchronous and end with an error
// code; whether a rating dialog was really shown is not reported.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Routine.h"

namespace kp {

// The names are the store's: "NoError", "ErrorRequestingFlow", "ErrorLaunchingFlow", "PlayStoreNotFound".
enum class ReviewErrorCode { NoError, ErrorRequestingFlow, ErrorLaunchingFlow, PlayStoreNotFound };
std::string_view ReviewErrorCodeName(ReviewErrorCode code);

// What a successful request hands to the launch.
struct ReviewInfo {
  int flowId = 0;
};

// ReviewOperation<T>: IsDone, Error (NoError until done), GetResult (T; meaningful without an
// error), Wait() for co_await in routines. Operations end on the main thread, never inside the
// call that started them; hold the shared pointer while waiting.
template <class T>
class ReviewOperation {
 public:
  bool IsDone() const { return isDone; }
  ReviewErrorCode Error() const { return error; }
  const T& GetResult() const { return result; }
  RoutineWaitAwaiter Wait() const {
    return WaitUntil([](const void* self, uint64_t) { return static_cast<const ReviewOperation*>(self)->isDone; },
                     this);
  }
  // Ends the operation (review clients only).
  void Complete(ReviewErrorCode code, T value = {}) {
    error = code;
    result = std::move(value);
    isDone = true;
  }

 private:
  bool isDone = false;
  ReviewErrorCode error = ReviewErrorCode::NoError;
  T result{};
};

struct ReviewLaunched {};

// ReviewClient
//   Create(): the platform's client. On a desktop with a window it shows a small rating dialog of
//   its own (five stars and "Not now", in the current language) in place of a store's, and reports
//   no error once the dialog is closed (headless too, where the dialog is drawn into memory); with
//   no screen at all it ends at once.
//   RequestReviewFlow(): the first step; LaunchReviewFlow(info): the second.
//   SetFactory(f): tests make Create() return their own clients (an empty f restores the platform's).
//   FailingReviewClient(requestError, launchError): a client whose steps end with those codes.
class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  static std::unique_ptr<ReviewClient> Create();
  using Factory = std::function<std::unique_ptr<ReviewClient>()>;
  static void SetFactory(Factory factory);

  virtual std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation<ReviewLaunched>> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class FailingReviewClient : public ReviewClient {
 public:
  FailingReviewClient(ReviewErrorCode requestFails, ReviewErrorCode launchFails)
      : requestError(requestFails), launchError(launchFails) {}
  std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation<ReviewLaunched>> LaunchReviewFlow(const ReviewInfo& info) override;
  int RequestCount() const { return requests; }
  int LaunchCount() const { return launches; }

 private:
  ReviewErrorCode requestError, launchError;
  int requests = 0, launches = 0;
};

}  // namespace kp
