// What the player is doing this frame: touches with finger ids and phases, the pointer buttons
// and position, and keys. Read from any component; the state changes only in the Input phase.
//
// Positions are screen pixels from the top left. The mouse acts as finger 0 (a touch while its
// primary button is held) and as the pointer buttons; on touch screens the platform also reports
// the first finger as the primary button.
#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace kp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels from the top left
  Vec2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Key {
  Space,
  Escape,
  Return,
  Backspace,
  Tab,
  Left,
  Right,
  Up,
  Down,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

// Lower-case names as scripts write them ("space", "escape", "return", "a", "7", "left", "f3"...).
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

class Input {
 public:
  // Touches of this frame in the order they began. With multi-touch off only the first finger
  // (one that began while no other was down) is reported.
  static int TouchCount();
  static Touch GetTouch(int index);  // a default Touch when index is out of range
  static bool IsMultiTouchEnabled();
  static void SetMultiTouchEnabled(bool isEnabled);  // off at start
  static bool IsTouchSupported();

  // Buttons: 0 primary, 1 secondary, 2 middle.
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vec2 MousePosition();
  // Mouse wheel steps turned this frame: y > 0 away from the user (scroll towards the top), x > 0 right.
  static Vec2 MouseScrollDelta();

  static bool GetKey(Key key);      // held
  static bool GetKeyDown(Key key);  // went down this frame
  static bool GetKeyUp(Key key);    // went up this frame

  // Input for tests and scripts, applied in the next Input phase. Finger 0 is the mouse (touch and
  // primary button); other ids are touch-screen fingers only. One switch (a finger, a button, a
  // key) changes at most once per frame: a release queued with its press lands a frame later.
  static void SimulatePress(int fingerId, Vec2 position);
  static void SimulateMove(int fingerId, Vec2 position);
  static void SimulateRelease(int fingerId, Vec2 position);
  static void SimulateCancel(int fingerId);
  // Goes down in the next frame and up in the one after.
  static void SimulateKey(Key key);
  static void SimulateClick2(Vec2 position);
  // The wheel turns by delta in the next frame.
  static void SimulateScroll(Vec2 delta);
};

}  // namespace kp
