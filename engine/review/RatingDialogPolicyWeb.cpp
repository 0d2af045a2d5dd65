/*
 * Gives the browser's answer, a constant no that depends on no state.
 */
#include "engine/review/RatingDialogPolicy.h"

namespace kp {

bool IsRatingDialogShown() { return false; }

}  // namespace kp
