/*
 * Gives static access to the installed input module's state and feeds simulated input into it.
 * Reads go straight to the InputState, while the Simulate functions queue events there. The mouse
 * counts as one of the fingers, so press, move, release and cancel choose between mouse and finger
 * events by the finger id.
 */
#include "engine/input/Input.h"

#include <array>
#include <string>

#include "engine/input/InputModule.h"
#include "engine/input/InputState.h"

namespace kp {
namespace {

// The position in this table is the numeric value of the key, so the order must match the Key
// enum. An extra name doesn't compile, but a missing one does and leaves the last entry without a
// name.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "space", "escape", "return", "backspace", "tab", "left", "right", "up", "down", "a",   "b",   "c",  "d", "e", "f",
    "g",     "h",      "i",      "j",         "k",   "l",    "m",     "n",  "o",    "p",   "q",   "r",  "s", "t", "u",
    "v",     "w",      "x",      "y",         "z",   "0",    "1",     "2",  "3",    "4",   "5",   "6",  "7", "8", "9",
    "f1",    "f2",     "f3",     "f4",        "f5",  "f6",   "f7",    "f8", "f9",   "f10", "f11", "f12"};

// Without an installed module reads see an idle state and simulated input goes nowhere.
InputState& State() {
  if (InputModule* m = InputModule::Current()) return m->State();
  // Static, so the returned reference stays valid and every call without a module shares the same
  // state.
  static InputState idle;
  return idle;
}

// What id means depends on the kind: a finger id, a mouse button or a key value.
void Queue(InputState::EventKind kind, int id, Vec2 position, bool isMouse = true) {
  InputState::Event e;
  e.kind = kind;
  e.id = id;
  e.position = position;
  e.isMouse = isMouse;
  State().Queue(e);
}

}  // namespace

// Matching is exact and case-sensitive. The table is searched first, then two aliases: "enter"
// gives Key::Return, whose name from KeyName is "return", so an alias doesn't survive a round
// trip.
std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  if (name == "enter") return Key::Return;
  if (name == "esc") return Key::Escape;
  return std::nullopt;
}

std::string_view KeyName(Key key) {
  size_t i = static_cast<size_t>(key);
  // The check also covers Key::Count, which is one past the last name.
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("?");
}

int Input::TouchCount() { return static_cast<int>(State().Touches().size()); }

Touch Input::GetTouch(int index) {
  const auto& touches = State().Touches();
  // An index out of range gives a default Touch, so a caller that needs to tell it from a real one
  // must compare with TouchCount.
  if (index < 0 || index >= static_cast<int>(touches.size())) return {};
  return touches[static_cast<size_t>(index)];
}

bool Input::IsMultiTouchEnabled() { return State().IsMultiTouchEnabled(); }
void Input::SetMultiTouchEnabled(bool isEnabled) { State().SetMultiTouchEnabled(isEnabled); }
bool Input::IsTouchSupported() {
  // Asks the module itself, not the state, so the answer is false when none is installed.
  InputModule* m = InputModule::Current();
  return m && m->IsTouchSupported();
}

bool Input::GetMouseButton(int button) { return State().GetButton(button); }
bool Input::GetMouseButtonDown(int button) { return State().GetButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return State().GetButtonUp(button); }
Vec2 Input::MousePosition() { return State().PointerPosition(); }
Vec2 Input::MouseScrollDelta() { return State().WheelDelta(); }
// A wheel event carries its scroll amount in the position field.
void Input::SimulateScroll(Vec2 delta) { Queue(InputState::EventKind::Wheel, 0, delta); }

bool Input::GetKey(Key key) { return State().GetKey(key); }
bool Input::GetKeyDown(Key key) { return State().GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return State().GetKeyUp(key); }

using Kind = InputState::EventKind;

// The mouse finger becomes button 0 and positive ids become touch fingers; other ids queue
// nothing. The move, release and cancel functions below split ids the same way.
void Input::SimulatePress(int fingerId, Vec2 position) {
  if (fingerId == InputState::kMouseFinger)
    Queue(Kind::ButtonDown, 0, position);
  else if (fingerId > 0)
    Queue(Kind::FingerDown, fingerId, position);
}

void Input::SimulateMove(int fingerId, Vec2 position) {
  if (fingerId == InputState::kMouseFinger)
    Queue(Kind::PointerMove, 0, position);
  else if (fingerId > 0)
    Queue(Kind::FingerMove, fingerId, position);
}

void Input::SimulateRelease(int fingerId, Vec2 position) {
  if (fingerId == InputState::kMouseFinger)
    Queue(Kind::ButtonUp, 0, position);
  else if (fingerId > 0)
    Queue(Kind::FingerUp, fingerId, position);
}

void Input::SimulateCancel(int fingerId) {
  // A cancel has no position of its own, so an empty one is queued.
  if (fingerId == InputState::kMouseFinger)
    Queue(Kind::MouseCancel, 0, {});
  else if (fingerId > 0)
    Queue(Kind::FingerCancel, fingerId, {});
}

// Queues the press before the release, so that one call stands for a complete keystroke.
void Input::SimulateKey(Key key) {
  Queue(Kind::KeyDown, static_cast<int>(key), {});
  Queue(Kind::KeyUp, static_cast<int>(key), {});
}

// Uses button 1, whereas SimulatePress with the mouse finger uses button 0. Both events carry the
// same position.
void Input::SimulateClick2(Vec2 position) {
  Queue(Kind::ButtonDown, 1, position);
  Queue(Kind::ButtonUp, 1, position);
}

}  // namespace kp
