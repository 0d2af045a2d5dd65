// The window system's input events (SDL) read into the input state: the mouse, touch-screen
// fingers, keys, and the request to close the app. Internal to the input module.
#pragma once
#include <memory>

namespace kp {

class InputState;

class PlatformEvents {
 public:
  PlatformEvents();
  ~PlatformEvents();
  PlatformEvents(const PlatformEvents&) = delete;
  PlatformEvents& operator=(const PlatformEvents&) = delete;

  // Queues the pending events; does nothing until some module has opened a window. Returns
  // true when the user asked to close the app.
  bool Pump(InputState& state);
  bool IsTouchSupported() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace kp
