// The input state machine behind Input: raw events from the platform, scripts and tests are
// queued and applied once per frame, which gives touches their phases and buttons and keys their
// went-down / went-up flags. Knows nothing of SDL or the engine, so it is tested on its own.
#pragma once
#include <array>
#include <vector>

#include "engine/input/Input.h"

namespace kp {

class InputState {
 public:
  enum class EventKind {
    FingerDown,
    FingerMove,
    FingerUp,
    FingerCancel,  // touch-screen fingers (id = finger id)
    ButtonDown,
    ButtonUp,     // pointer buttons (id = button), at position
    PointerMove,  // the pointer moved to position
    MouseCancel,  // the mouse's press was taken away
    KeyDown,
    KeyUp,  // id = Key
    Wheel   // the mouse wheel turned by position (x, y; y > 0 away from the user)
  };
  struct Event {
    EventKind kind = EventKind::PointerMove;
    int id = 0;
    Vec2 position;
    // Pointer events of a real mouse also drive finger 0; those a touch screen reports as the
    // pointer (its first finger) drive only the buttons and the pointer position.
    bool isMouse = true;
  };
  static constexpr int kButtonCount = 3;
  static constexpr int kMouseFinger = 0;

  void Queue(const Event& event) { pending.push_back(event); }
  // Starts a frame: drops fingers that ended last frame, clears the per-frame flags and applies
  // queued events. A switch (finger, button, key) changes at most once per frame; an event that
  // would change it again waits for the next frame, with every later event of its source. So does
  // a move of a finger (or of the pointer) pressed this frame: a press is reported where it began.
  void BeginFrame();
  size_t PendingCount() const { return pending.size(); }

  const std::vector<Touch>& Touches() const { return reported; }
  bool IsMultiTouchEnabled() const { return isMultiTouch; }
  void SetMultiTouchEnabled(bool isEnabled);
  // Whether a finger id is down (or ended this frame); for platforms that hand out ids.
  bool IsFingerInUse(int fingerId) const;

  bool GetButton(int button) const { return ButtonState(button).isHeld; }
  bool GetButtonDown(int button) const { return ButtonState(button).isDownThisFrame; }
  bool GetButtonUp(int button) const { return ButtonState(button).isUpThisFrame; }
  Vec2 PointerPosition() const { return pointer; }
  // Wheel steps turned this frame (y > 0: away from the user, towards the top of a page).
  Vec2 WheelDelta() const { return wheel; }

  bool GetKey(Key key) const { return keys[Index(key)].isHeld; }
  bool GetKeyDown(Key key) const { return keys[Index(key)].isDownThisFrame; }
  bool GetKeyUp(Key key) const { return keys[Index(key)].isUpThisFrame; }

 private:
  struct Finger {
    int id = 0;
    Vec2 position;
    Vec2 frameStart;  // position when the frame began
    bool isMouse = false;
    bool isNew = false;     // began this frame
    bool isEnding = false;  // ended this frame; dropped when the next frame begins
    bool isCancelled = false;
    bool isSuppressed = false;  // began while multi-touch was off and another finger was down
  };
  struct Switch {
    bool isHeld = false, isDownThisFrame = false, isUpThisFrame = false, isChangedThisFrame = false;
    void BeginFrame() { isDownThisFrame = isUpThisFrame = isChangedThisFrame = false; }
  };
  static bool IsButton(int button) { return button >= 0 && button < kButtonCount; }
  const Switch& ButtonState(int button) const {
    static const Switch none;
    return IsButton(button) ? buttons[static_cast<size_t>(button)] : none;
  }
  static constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
  static size_t Index(Key key) { return static_cast<size_t>(key) < kKeyCount ? static_cast<size_t>(key) : 0; }
  static int Source(const Event& e);

  // False when the event must wait for the next frame.
  bool Apply(const Event& e);
  Finger* FindActive(int id);
  bool BeginFinger(int id, Vec2 position, bool isMouse);
  bool EndFinger(int id, bool isCancelled);
  bool SetButton(int button, bool isDown);
  void Report();

  std::vector<Event> pending;
  std::vector<Event> waiting;  // scratch of BeginFrame, kept so a frame allocates nothing
  std::vector<int> blocked;
  std::vector<Finger> fingers;  // in the order they began
  std::vector<Touch> reported;
  std::array<Switch, kButtonCount> buttons;
  std::array<Switch, kKeyCount> keys;
  Vec2 pointer;
  Vec2 wheel;
  bool isMultiTouch = false;
};

}  // namespace kp
