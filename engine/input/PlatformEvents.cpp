/*
 * Drains SDL's event queue and turns each event of interest into an InputState event, with
 * positions in drawable pixels and the engine's own button, key and finger numbers. Pump does the
 * work; the helpers translate one value each and answer -1 for what has no counterpart, which Pump
 * then drops. The finger table lives in Impl because a touch usually spans many Pump calls and
 * must keep its id throughout.
 */
#include "engine/input/PlatformEvents.h"

#include <SDL.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/input/InputState.h"

namespace kp {
namespace {

using Kind = InputState::EventKind;

// Window coordinates are points; the screen is measured in drawable pixels.
Vec2 PixelScale(SDL_Window* window) {
  // A scale of 1 stands in when there is no window or a size is not positive, which also avoids a
  // division by zero. A window 800 points and 1600 pixels wide gives 2, so a click at x = 100 is
  // queued at 200.
  if (!window) return {1, 1};
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return {1, 1};
  return {static_cast<float>(pw) / static_cast<float>(w), static_cast<float>(ph) / static_cast<float>(h)};
}

// An event's window id may match no window; the focused window is the next best guess. The result
// can still be null, so callers check it.
SDL_Window* WindowOf(Uint32 windowId) {
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) return w;
  if (SDL_Window* w = SDL_GetMouseFocus()) return w;
  return SDL_GetKeyboardFocus();
}

int ButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

int KeyIndex(SDL_Keycode code) {
  // The offsets work only while Key lists its letters, digits and function keys consecutively, as
  // SDL does: SDLK_c is 2 past SDLK_a and becomes Key::A + 2.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<int>(Key::A) + (code - SDLK_a);
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<int>(Key::Digit0) + (code - SDLK_0);
  if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<int>(Key::F1) + (code - SDLK_F1);
  switch (code) {
    case SDLK_SPACE: return static_cast<int>(Key::Space);
    case SDLK_ESCAPE: return static_cast<int>(Key::Escape);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return static_cast<int>(Key::Return);
    case SDLK_BACKSPACE: return static_cast<int>(Key::Backspace);
    case SDLK_TAB: return static_cast<int>(Key::Tab);
    case SDLK_LEFT: return static_cast<int>(Key::Left);
    case SDLK_RIGHT: return static_cast<int>(Key::Right);
    case SDLK_UP: return static_cast<int>(Key::Up);
    case SDLK_DOWN: return static_cast<int>(Key::Down);
    default: return -1;
  }
}

}  // namespace

struct PlatformEvents::Impl {
  // Touch-screen fingers get the lowest free small id, as long as they are down.
  std::vector<std::pair<SDL_FingerID, int>> fingers;
  bool isTouchSupported = false;

  // Only a finger-down event may create an id; a move or lift of an unknown finger gets -1. A new
  // id must be free both in the state and in this table: with 0 and 1 taken, the finger becomes 2.
  int FingerId(SDL_FingerID sdlId, const InputState& state, bool isNew) {
    for (auto& [s, id] : fingers)
      if (s == sdlId) return id;
    if (!isNew) return -1;
    int id = 0;
    auto taken = [&](int candidate) {
      return state.IsFingerInUse(candidate) ||
             std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == candidate; });
    };
    while (taken(id)) ++id;
    fingers.emplace_back(sdlId, id);
    return id;
  }
};

PlatformEvents::PlatformEvents() : impl(std::make_unique<Impl>()) {}
PlatformEvents::~PlatformEvents() = default;

bool PlatformEvents::IsTouchSupported() const { return impl->isTouchSupported; }

bool PlatformEvents::Pump(InputState& state) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  // Refreshed on each pump, so IsTouchSupported() answers false until the first one after video
  // has started.
  impl->isTouchSupported = SDL_GetNumTouchDevices() > 0;
  bool isQuitRequested = false;
  auto queue = [&](Kind kind, int id, Vec2 position, bool isMouse = true) {
    InputState::Event e;
    e.kind = kind;
    e.id = id;
    e.position = position;
    e.isMouse = isMouse;
    state.Queue(e);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: isQuitRequested = true; break;
      case SDL_MOUSEMOTION: {
        Vec2 s = PixelScale(WindowOf(e.motion.windowID));
        // SDL_TOUCH_MOUSEID marks mouse events that SDL makes from touches; they are queued too,
        // but with isMouse false.
        queue(Kind::PointerMove, 0, {e.motion.x * s.x, e.motion.y * s.y}, e.motion.which != SDL_TOUCH_MOUSEID);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        int button = ButtonIndex(e.button.button);
        if (button < 0) break;
        Vec2 s = PixelScale(WindowOf(e.button.windowID));
        queue(e.type == SDL_MOUSEBUTTONDOWN ? Kind::ButtonDown : Kind::ButtonUp, button,
              {e.button.x * s.x, e.button.y * s.y}, e.button.which != SDL_TOUCH_MOUSEID);
        break;
      }
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // With a flipped direction SDL reports the amounts with opposite signs; the factor turns
        // them back.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        queue(Kind::Wheel, 0, {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse already counts as finger 0
        int w = 0, h = 0;
        if (SDL_Window* window = WindowOf(e.tfinger.windowID)) SDL_GetWindowSizeInPixels(window, &w, &h);
        // SDL gives finger positions as fractions of the window: 0.5 on a width of 1080 pixels is
        // 540. Without a window, w and h stay 0 and so does the position.
        Vec2 position{e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h)};
        int id = impl->FingerId(e.tfinger.fingerId, state, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        Kind kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown
                    : e.type == SDL_FINGERUP ? Kind::FingerUp
                                             : Kind::FingerMove;
        queue(kind, id, position, false);
        // Forgotten only after the lift has been queued under its id; from then on the table no
        // longer holds that id.
        if (e.type == SDL_FINGERUP)
          std::erase_if(impl->fingers, [&](const auto& f) { return f.first == e.tfinger.fingerId; });
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // A held key sends further key-down events marked as repeats; only the real press is
        // passed on.
        if (e.key.repeat) break;
        int key = KeyIndex(e.key.keysym.sym);
        if (key >= 0) queue(e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, key, {});
        break;
      }
      default: break;
    }
  }
  // Returned after the queue is empty, so events that arrived behind the quit request are queued
  // as well.
  return isQuitRequested;
}

}  // namespace kp
