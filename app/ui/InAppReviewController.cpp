/*
 * Runs the store's review flow as one coroutine with two waits: the first fetches the review info,
 * the second shows it, and a failed fetch stops before the launch.
 */
#include "app/ui/InAppReviewController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/review/ReviewClient.h"

namespace kp::app {

void InAppReviewController::ShowReviewRequest() { StartRoutine(RequestGooglePlayReview(), "RequestGooglePlayReview"); }

Routine InAppReviewController::RequestGooglePlayReview() {
  // Owned by the coroutine, so the client stays alive across both waits and is destroyed when the
  // routine ends.
  std::unique_ptr<ReviewClient> client = ReviewClient::Create();
  auto request = client->RequestReviewFlow();
  co_await request->Wait();
  if (request->Error() != ReviewErrorCode::NoError) co_return;
  // GetResult is read only after the error check above.
  auto launch = client->LaunchReviewFlow(request->GetResult());
  co_await launch->Wait();
  if (launch->Error() != ReviewErrorCode::NoError) {
    Log::Info("In-App review error: " + std::string(ReviewErrorCodeName(launch->Error())));
  } else {
    Log::Info("No any In-App review errors");
  }
}

void InAppReviewController::Register(Registry& r) {
  r.Add<InAppReviewController, Component>("InAppReviewController")
      .Operation("ShowReviewRequest", &InAppReviewController::ShowReviewRequest);
}

}  // namespace kp::app
