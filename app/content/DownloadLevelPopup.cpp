/*
 * Shows download progress as a bar fill and a percent label, and can hold back the moment the
 * popup appears. Each progress report goes to whichever of the two widgets is set. A Show with a
 * positive delay runs through a named routine, which every later Show or Hide stops first.
 */
#include "app/content/DownloadLevelPopup.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kp::app {

std::string DownloadPercentText(float progress) {
  const float scaled = progress * 100.0f;
  // Converting NaN or infinity to an integer is undefined, so both end here, as does a finite
  // progress that overflows in the multiplication.
  if (!std::isfinite(scaled)) return "0%";
  // Half to even by hand, whatever the floating-point rounding mode is.
  double whole = std::floor(static_cast<double>(scaled));
  // The floor keeps rest in 0 to 1 for negatives too: -12.5 gives whole -13 and rest 0.5, and the
  // odd -13 moves up to -12.
  double rest = static_cast<double>(scaled) - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return std::to_string(static_cast<long long>(whole)) + "%";
}

void DownloadLevelPopup::OnDownloadProgressUpdated(float progress) {
  Image* bar = progressFillImage.Get();
  Text* label = progressText.Get();
  // Progress arrives every frame during a download, so the error is logged once per popup. With
  // both widgets missing it names only progressFillImage.
  if ((!bar || !label) && !isMissingReported) {
    isMissingReported = true;
    Log::Error("DownloadLevelPopup on '" + GetObject().name + "': " + (!bar ? "progressFillImage" : "progressText") +
               " is not set; the progress is not fully shown");
  }
  if (bar) bar->SetFillAmount(progress);
  if (label) label->SetText(DownloadPercentText(progress));
}

void DownloadLevelPopup::SetPopupVisibilitySmooth(bool isVisible) {
  // Without this stop, a Show still waiting would open the popup after a Hide. A second Show
  // during the wait starts the delay again.
  StopRoutine("ShowAfterDelayRoutine");
  // A download over within the delay would flash the popup at 100 %: it waits, and a Hide meanwhile
  // finds it hidden and does nothing.
  if (isVisible && showDelay > 0.0f) {
    StartRoutine(ShowAfterDelayRoutine(), "ShowAfterDelayRoutine");
    return;
  }
  PopupBase::SetPopupVisibilitySmooth(isVisible);
}

Routine DownloadLevelPopup::ShowAfterDelayRoutine() {
  co_await WaitSeconds(showDelay);
  // The qualified call matters: the override would see the positive showDelay and start another
  // wait instead of showing.
  PopupBase::SetPopupVisibilitySmooth(true);
}

void DownloadLevelPopup::Register(Registry& r) {
  r.Add<DownloadLevelPopup, PopupBase>("DownloadLevelPopup")
      .Field("progressFillImage", &DownloadLevelPopup::progressFillImage)
      .Field("progressText", &DownloadLevelPopup::progressText)
      .Field("showDelay", &DownloadLevelPopup::showDelay)
      .Operation("OnDownloadProgressUpdated", &DownloadLevelPopup::OnDownloadProgressUpdated);
}

}  // namespace kp::app
