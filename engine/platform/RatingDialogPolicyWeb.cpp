/*
 * Makes IsRatingDialogShown constantly false; a program can link only one definition.
 */
#include "engine/platform/RatingDialogPolicy.h"

namespace kp {

bool IsRatingDialogShown() { return false; }

}  // namespace kp
