/*
 * Makes IsRatingDialogShown constantly true, whatever the screen's state.
 */
#include "engine/platform/RatingDialogPolicy.h"

namespace kp {

bool IsRatingDialogShown() { return true; }

}  // namespace kp
