// Internal to render: keeps the window at the size its host gives it (HostWindowDesktop.cpp:
// nothing, the user drags the window and SDL tells; HostWindowWeb.cpp: the canvas follows the
// page's viewport and device pixel ratio, through resizes and rotations).
#pragma once

struct SDL_Window;

namespace kp {

// Starts following the host for this window (called once it is open); Forget before it closes.
void FollowHostSize(SDL_Window* window);
void ForgetHostSize(SDL_Window* window);

}  // namespace kp
