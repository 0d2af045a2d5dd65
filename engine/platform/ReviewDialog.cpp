/*
 * Ties showing a dialog to the screen's state; the closed callback may be empty.
 */
#include "engine/platform/ReviewDialog.h"

#include "engine/render/Screen.h"

namespace kp {

bool ReviewDialog::CanShow() { return Screen::IsAvailable() && !Screen::IsHeadless(); }

void ReviewDialog::Show(std::function<void()> closed) {
  if (closed) closed();
}

}  // namespace kp
