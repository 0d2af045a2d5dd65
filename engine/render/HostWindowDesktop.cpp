/*
 * Ignores both calls and keeps no pointer to the window.
 */
#include "engine/render/HostWindow.h"

namespace kp {

void FollowHostSize(SDL_Window*) {}
void ForgetHostSize(SDL_Window*) {}

}  // namespace kp
