// The launch scene's download popup: a filling bar and a whole-number percentage of the content
// download's progress, on a popup that shows and hides like every PopupBase.
#pragma once
#include <string>

#include "app/ui/PopupBase.h"

namespace kp::app {

// DownloadLevelPopup (a PopupBase; fadeTime keeps 0.2)
//   Fields: progressFillImage (the bar, an Image whose fill amount shows the progress),
//   progressText (the percentage label), showDelay (seconds of game time a Show waits before the
//   popup grows; a Hide meanwhile cancels it, so a download that ends within it shows nothing;
//   default 0).
//   Operations: OnDownloadProgressUpdated(progress): the bar's fill becomes progress and the label
//   progress x 100 rounded half to even, then "%"; wired to the manager's progress event.
class DownloadLevelPopup : public PopupBase {
 public:
  Ref<Image> progressFillImage;
  Ref<Text> progressText;
  float showDelay = 0.0f;

  void OnDownloadProgressUpdated(float progress);

  static void Register(Registry& r);

 protected:
  void SetPopupVisibilitySmooth(bool isVisible) override;

 private:
  Routine ShowAfterDelayRoutine();
  bool isMissingReported = false;
};

// progress x 100 in single precision, rounded to the nearest whole number with an exact half
// going to the even neighbour, in decimal, then "%": 0.425 gives "42%", 0.435 gives "44%".
std::string DownloadPercentText(float progress);

}  // namespace kp::app
