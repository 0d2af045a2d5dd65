#include "engine/review/ReviewClient.h"

#include "engine/core/Engine.h"
#include "engine/review/ReviewDialog.h"

namespace kp {

namespace {

ReviewClient::Factory& FactorySlot() {
  static ReviewClient::Factory factory;
  return factory;
}

// Ends an operation at the end of this frame, so a routine waiting for it resumes next frame.
template <class T>
std::shared_ptr<ReviewOperation<T>> EndLater(ReviewErrorCode code) {
  auto op = std::make_shared<ReviewOperation<T>>();
  if (!Engine::HasCurrent()) {
    op->Complete(code);
    return op;
  }
  Engine::Current().AtEndOfFrame([op, code] { op->Complete(code); });
  return op;
}

// The desktop's stand-in for a store: every request succeeds; the launch shows the own rating
// dialog where there is a window, and ends when it is closed.
class DesktopReviewClient : public ReviewClient {
 public:
  std::shared_ptr<ReviewOperation<ReviewInfo>> RequestReviewFlow() override {
    auto op = EndLater<ReviewInfo>(ReviewErrorCode::NoError);
    return op;
  }
  std::shared_ptr<ReviewOperation<ReviewLaunched>> LaunchReviewFlow(const ReviewInfo&) override {
    if (!ReviewDialog::CanShow()) return EndLater<ReviewLaunched>(ReviewErrorCode::NoError);
    auto op = std::make_shared<ReviewOperation<ReviewLaunched>>();
    ReviewDialog::Show([op] { op->Complete(ReviewErrorCode::NoError); });
    return op;
  }
};

}  // namespace

std::string_view ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
  }
  return "Unknown";
}

std::unique_ptr<ReviewClient> ReviewClient::Create() {
  if (FactorySlot()) return FactorySlot()();
  return std::make_unique<DesktopReviewClient>();
}

void ReviewClient::SetFactory(Factory factory) { FactorySlot() = std::move(factory); }

std::shared_ptr<ReviewOperation<ReviewInfo>> FailingReviewClient::RequestReviewFlow() {
  ++requests;
  return EndLater<ReviewInfo>(requestError);
}

std::shared_ptr<ReviewOperation<ReviewLaunched>> FailingReviewClient::LaunchReviewFlow(const ReviewInfo&) {
  ++launches;
  return EndLater<ReviewLaunched>(launchError);
}

}  // namespace kp
