#include "engine/render/HostWindow.h"

#include <SDL.h>
#include <emscripten/html5.h>

#include <cmath>

namespace kp {
namespace {

SDL_Window* followed = nullptr;

// The canvas fills the viewport (index.html's style); its drawing buffer is that size in device
// pixels, and so is the window, so that the picture is laid out for the new shape rather than
// stretched. SDL's own handler keeps the size the window was made with whenever the page did not
// set the canvas apart from it, and it counts the buffer in CSS pixels; this handler runs after it.
void Follow() {
  if (!followed) return;
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
  double ratio = emscripten_get_device_pixel_ratio();
  int width = static_cast<int>(std::lround(cssWidth * ratio));
  int height = static_cast<int>(std::lround(cssHeight * ratio));
  if (width <= 0 || height <= 0) return;
  int oldWidth = 0, oldHeight = 0;
  SDL_GetWindowSize(followed, &oldWidth, &oldHeight);
  int bufferWidth = 0, bufferHeight = 0;
  emscripten_get_canvas_element_size("#canvas", &bufferWidth, &bufferHeight);
  if (width == oldWidth && height == oldHeight && width == bufferWidth && height == bufferHeight) return;
  SDL_SetWindowSize(followed, width, height);
  emscripten_set_canvas_element_size("#canvas", width, height);
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
  Follow();
  return EM_FALSE;
}

}  // namespace

void FollowHostSize(SDL_Window* window) {
  followed = window;
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
  Follow();
}

void ForgetHostSize(SDL_Window* window) {
  if (followed != window) return;
  followed = nullptr;
}

}  // namespace kp
