// Application services the app asks of the platform: quitting, the display's sleep timeout,
// opening a URL in the system's browser and the target frame rate. With a window (an initialised
// video subsystem) they reach the desktop; headless they are only recorded, so tests can read them.
#pragma once
#include <string>
#include <string_view>

namespace kp {

// Application
//   Quit()                    asks the running engine to end after this frame (nothing without one)
//   SetSleepTimeout(seconds)  kSleepNever keeps the display on, kSleepSystemSetting restores the
//                             desktop's own setting; other values are only recorded (the desktop has
//                             no per-app timeout)
//   OpenUrl(url)              hands url to the desktop's opener (xdg-open, as one argument, no shell)
//                             when a window exists; headless it logs "Would open URL: URL"
//                             instead. Anything but an absolute http, https or mailto
//                             address is refused with an error line and not recorded; an empty url
//                             is ignored. Opened (or logged) addresses are recorded
//   IsOpenableUrl(url)        whether OpenUrl would accept url
//   SetTargetFrameRate(fps)   the engine's target frame rate
//   SleepTimeout / LastOpenedUrl / OpenedUrlCount / TargetFrameRate  what was last asked for
// Main thread only.
class Application {
 public:
  static constexpr int kSleepNever = -1;
  static constexpr int kSleepSystemSetting = -2;

  static void Quit();
  static void SetSleepTimeout(int seconds);
  static int SleepTimeout();
  static void OpenUrl(std::string_view url);
  static bool IsOpenableUrl(std::string_view url);
  static const std::string& LastOpenedUrl();
  static int OpenedUrlCount();
  static void SetTargetFrameRate(int framesPerSecond);
  static int TargetFrameRate();
  // Forgets what was recorded (tests).
  static void ResetRecord();
};

}  // namespace kp
