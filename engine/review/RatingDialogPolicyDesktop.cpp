/*
 * Gives the desktop's answer, a constant yes that depends on no state.
 */
#include "engine/review/RatingDialogPolicy.h"

namespace kp {

bool IsRatingDialogShown() { return true; }

}  // namespace kp
