/*
 * Decides on each frame whether the store review may be asked for. OnStart or RequestWhenIdle
 * marks it due, OnFrame times an unbroken idle spell, and Ask opens the parental gate, whose
 * callback makes the request. The asked flag is static, so it also holds for a prompt created
 * later in the same run.
 */
#include "app/home/ReviewPrompt.h"

#include <algorithm>

#include "app/settings/AppPrefs.h"
#include "app/ui/InAppReviewController.h"
#include "app/ui/ParentalGateScreen.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

void ReviewPrompt::OnStart() {
  // Only ever sets the flag, so an earlier RequestWhenIdle is not undone.
  if (!AppPrefs::IsReviewPopupShown() && AppPrefs::GetWatchedVideos() >= kEpisodesBeforeReview) isDue = true;
}

bool ReviewPrompt::IsIdle() const {
  if (Input::TouchCount() > 0) return false;
  return std::all_of(screens.begin(), screens.end(), [](const Ref<UIGroup>& screen) {
    const UIGroup* group = screen.Get();
    // An empty reference counts as hidden, and with no screens listed only touches keep the screen
    // busy.
    return !group || (group->alpha <= 0 && !group->isBlockingInput);
  });
}

void ReviewPrompt::OnFrame() {
  if (!isDue || isAskedInThisRun) return;
  const double now = Engine::Current().realTime;
  if (!IsIdle()) {
    idleSince = -1;
    return;
  }
  // With the default 2 seconds, a spell begun at 10.0 asks on the first frame at or after 12.0. A
  // touch at 11.5 resets it, and the count starts again from the next idle frame.
  if (idleSince < 0) idleSince = now;
  if (now - idleSince >= idleSeconds) Ask();
}

void ReviewPrompt::Ask() {
  ParentalGateScreen* gate = parentalGateScreen.Get();
  if (!gate) {
    Log::Error("ReviewPrompt on '" + GetObject().name +
               "': parentalGateScreen is not set; the store review was not requested");
    // Stops OnFrame from logging this error on every frame; a later RequestWhenIdle can try again.
    isDue = false;
    return;
  }
  isAskedInThisRun = true;
  // The callback may run after this component is destroyed, so it holds a Ref to test, not a bare
  // this.
  Ref<ReviewPrompt> self(this);
  gate->Show(
      [self] {
        AppPrefs::SetReviewPopupShown();
        if (ReviewPrompt* prompt = self.Get()) prompt->isDue = false;
        if (InAppReviewController* review = InAppReviewController::Instance.Get()) {
          review->ShowReviewRequest();
        } else {
          Log::Error("ReviewPrompt: no InAppReviewController in the scene; the store review was not requested");
        }
      },
      reasonKey);
}

void ReviewPrompt::Register(Registry& r) {
  r.Add<ReviewPrompt, Component>("ReviewPrompt")
      .Field("parentalGateScreen", &ReviewPrompt::parentalGateScreen,
             "the gate the review request goes through; required")
      .Field("screens", &ReviewPrompt::screens, "groups that must all be hidden for the home screen to count as idle")
      .Field("idleSeconds", &ReviewPrompt::idleSeconds,
             "real seconds the screen must stay idle before asking; default 2")
      .Field("reasonKey", &ReviewPrompt::reasonKey, "the key of the gate's line saying why it asks")
      .Operation("RequestWhenIdle", &ReviewPrompt::RequestWhenIdle,
                 "makes the review due: asked through the gate once the screen is idle");
}

}  // namespace kp::app
