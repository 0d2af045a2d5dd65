// Inside of the platform folder: the desktop's own rating dialog, shown by the desktop review
// client where a store would show its own: a title, five stars and "Not now", in the current
// language, over a dimmed screen. Any choice closes it; nothing is recorded.
#pragma once
#include <functional>

namespace kp {

class ReviewDialog {
 public:
  // Whether a dialog can be seen: a window, not the headless screen.
  static bool CanShow();
  // Builds the dialog in the active scene; closed runs once when it is closed (not when the scene
  // ends first).
  static void Show(std::function<void()> closed);
};

}  // namespace kp
