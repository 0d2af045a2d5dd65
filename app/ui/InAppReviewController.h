// Asks the store, once the home screen decides it is time, to let the user rate the app through
// the store's in-app review flow.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace kp {
class Registry;
}

namespace kp::app {

// InAppReviewController
//   Instance: the last controller created (reads as missing once it is destroyed); the home
//   screen's review check reaches it there. No fields.
//   Operations: ShowReviewRequest (starts RequestGooglePlayReview and returns): a new review client
//   asks for a review flow (an error there ends it silently), then launches it and logs
//   "In-App review error: " and the launch's error name, or "No any In-App review errors".
class InAppReviewController : public Component {
 public:
  static inline Ref<InAppReviewController> Instance;

  void OnCreate() override { Instance = this; }
  void ShowReviewRequest();

  static void Register(Registry& r);

 private:
  Routine RequestGooglePlayReview();
};

}  // namespace kp::app
