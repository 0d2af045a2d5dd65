// Inside of the review folder: the desktop's own rating dialog, shown by the desktop review
// client where a store would show its own: a title, five stars and "Not now", in the current
// language, over a dimmed screen. It fades in and out in 0.2 s like the app's popups and pauses
// nothing. Any choice closes it; nothing is recorded.
#pragma once
#include <functional>
#include <string>

namespace kp {

// What the dialog says (English unless a text source says otherwise).
struct ReviewDialogTexts {
  std::string title = "Do you like the app?";
  std::string prompt = "Tap a star to rate it";
  std::string notNow = "Not now";
};

class ReviewDialog {
 public:
  // Where each dialog takes its texts from when it is built; the localization module installs one
  // for the current language (this library sits below it). Empty: the English texts.
  static void SetTextSource(std::function<ReviewDialogTexts()> source);
  // Whether a dialog can be seen: a window or the headless screen (whose pictures are captured).
  static bool CanShow();
  // Builds the dialog in the active scene; closed runs once when it is closed (not when the scene
  // ends first).
  static void Show(std::function<void()> closed);
};

}  // namespace kp
