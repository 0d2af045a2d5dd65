// Internal to platform: whether the review flow's stand-in shows the app's own rating dialog
// (RatingDialogPolicyDesktop.cpp: yes, where there is a window; RatingDialogPolicyWeb.cpp: no, a
// browser has no store to rate in, so the request stays quiet and is only logged).
#pragma once

namespace kp {

bool IsRatingDialogShown();

}  // namespace kp
