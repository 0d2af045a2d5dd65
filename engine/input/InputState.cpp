/*
 * Queued events are applied once a frame to fingers, buttons and keys, and the touch list is
 * rebuilt from the result. BeginFrame first clears what belonged to the previous frame, then
 * offers each pending event to Apply, which returns false when the event has to wait. Waiting
 * events keep their order within their source, so a press and release queued together show up in
 * successive frames. Events that make no sense, such as the release of an unknown finger, count as
 * applied and disappear.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace kp {

// Gives each independent stream of events its own number, so that one waiting stream does not hold
// up the others. Fingers take 0 and up, the pointer with its buttons and wheel takes -1, and keys
// take -2 and down: key 0 gives -2, key 5 gives -7.
int InputState::Source(const Event& e) {
  switch (e.kind) {
    case EventKind::FingerDown:
    case EventKind::FingerMove:
    case EventKind::FingerUp:
    case EventKind::FingerCancel: return e.id;  // finger ids are never negative
    case EventKind::KeyDown:
    case EventKind::KeyUp: return -2 - e.id;
    default: return -1;  // the pointer: buttons and moves share one order
  }
}

void InputState::BeginFrame() {
  // An ended finger stays in the list for the rest of its last frame so that Report can show its
  // final phase; it is removed here, before new events are applied.
  std::erase_if(fingers, [](const Finger& f) { return f.isEnding; });
  for (Finger& f : fingers) {
    f.frameStart = f.position;
    f.isNew = false;
  }
  for (Switch& b : buttons) b.BeginFrame();
  for (Switch& k : keys) k.BeginFrame();
  wheel = {};

  waiting.clear();
  blocked.clear();
  // Tracing a tap: in the first frame ButtonDown is applied, ButtonUp is refused and source -1
  // becomes blocked. In the second frame the flags are clear and ButtonUp goes through. Later
  // pointer events are not even tried while the source is blocked, or they would overtake the
  // release.
  for (const Event& e : pending) {
    int source = Source(e);
    if (std::find(blocked.begin(), blocked.end(), source) != blocked.end() || !Apply(e)) {
      if (std::find(blocked.begin(), blocked.end(), source) == blocked.end()) blocked.push_back(source);
      waiting.push_back(e);
    }
  }
  pending.swap(waiting);
  Report();
}

// Skips fingers that are ending, so an id can be in use without being active. The pointer is valid
// only until fingers gains or loses an element.
InputState::Finger* InputState::FindActive(int id) {
  for (Finger& f : fingers)
    if (f.id == id && !f.isEnding) return &f;
  return nullptr;
}

bool InputState::IsFingerInUse(int fingerId) const {
  return std::any_of(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == fingerId; });
}

bool InputState::BeginFinger(int id, Vec2 position, bool isMouse) {
  if (Finger* f = FindActive(id)) {  // a repeated down reads as a move
    if (f->isNew) return false;
    f->position = position;
    return true;
  }
  if (IsFingerInUse(id)) return false;  // it ended this frame; it may begin again next frame
  Finger f;
  f.id = id;
  f.position = f.frameStart = position;
  f.isMouse = isMouse;
  f.isNew = true;
  // Only a finger that is down and reported suppresses a new one. If the first finger lifts while
  // a suppressed second stays down, a third that begins in a later frame is reported.
  if (!isMultiTouch)
    f.isSuppressed =
        std::any_of(fingers.begin(), fingers.end(), [](const Finger& o) { return !o.isEnding && !o.isSuppressed; });
  fingers.push_back(f);
  return true;
}

bool InputState::EndFinger(int id, bool isCancelled) {
  Finger* f = FindActive(id);
  // Nothing to end, so the event is used up; returning false would keep it pending and block its
  // source.
  if (!f) return true;
  if (f->isNew) return false;  // began this frame: it ends in the next one
  f->isEnding = true;
  f->isCancelled = isCancelled;
  return true;
}

bool InputState::SetButton(int button, bool isDown) {
  if (!IsButton(button)) return true;
  Switch& b = buttons[static_cast<size_t>(button)];
  // No change means no flags: a repeated press does not count as going down again.
  if (b.isHeld == isDown) return true;
  if (b.isChangedThisFrame) return false;
  b.isHeld = isDown;
  b.isChangedThisFrame = true;
  (isDown ? b.isDownThisFrame : b.isUpThisFrame) = true;
  return true;
}

bool InputState::Apply(const Event& e) {
  switch (e.kind) {
    case EventKind::FingerDown: return BeginFinger(e.id, e.position, false);
    case EventKind::FingerMove: {
      // A finger that began this frame is reported where it went down; it moves next frame.
      Finger* f = FindActive(e.id);
      if (f && f->isNew) return false;
      if (f) f->position = e.position;
      return true;
    }
    case EventKind::FingerUp:
    case EventKind::FingerCancel: {
      Finger* f = FindActive(e.id);
      // A lift updates the position, so the Ended touch is where the finger left; a cancelled
      // finger keeps its last known place. A new finger is left alone because EndFinger is about
      // to make the event wait.
      if (f && !f->isNew && e.kind == EventKind::FingerUp) f->position = e.position;
      return EndFinger(e.id, e.kind == EventKind::FingerCancel);
    }
    case EventKind::ButtonDown:
    case EventKind::ButtonUp:
    case EventKind::MouseCancel: {
      bool isDown = e.kind == EventKind::ButtonDown;
      int button = e.kind == EventKind::MouseCancel ? 0 : e.id;
      if (!IsButton(button)) return true;
      const Switch& b = buttons[static_cast<size_t>(button)];
      bool isDrivingFinger = e.isMouse && button == 0;
      Finger* mouseFinger = FindActive(kMouseFinger);
      // Finger 0 may also belong to a touch screen, and mouse events must not move or end that
      // one.
      if (mouseFinger && !mouseFinger->isMouse) mouseFinger = nullptr;
      // Check every switch first, so an event that must wait changes nothing.
      if (b.isHeld != isDown && b.isChangedThisFrame) return false;
      // Id 0 is still taken, by a touch-screen finger or by a mouse press that ended this frame.
      // Two fingers must not share an id, so the press waits.
      if (isDrivingFinger && isDown && !mouseFinger && IsFingerInUse(kMouseFinger)) return false;
      if (isDrivingFinger && !isDown && mouseFinger && mouseFinger->isNew) return false;
      // A cancel carries no position of its own, so the pointer stays where it was.
      Vec2 position = e.kind == EventKind::MouseCancel ? pointer : e.position;
      pointer = position;
      SetButton(button, isDown);
      if (isDrivingFinger) {
        if (isDown && !mouseFinger) BeginFinger(kMouseFinger, position, true);
        if (!isDown && mouseFinger) {
          mouseFinger->position = position;
          EndFinger(kMouseFinger, e.kind == EventKind::MouseCancel);
        }
      }
      return true;
    }
    // Adds up within a frame: two events of one step each give a delta of 2.
    case EventKind::Wheel: wheel = wheel + e.position; return true;
    case EventKind::PointerMove: {
      // As for fingers: a press stays where it went down in its own frame.
      Finger* f = e.isMouse ? FindActive(kMouseFinger) : nullptr;
      if (f && !f->isMouse) f = nullptr;
      bool isPressedThisFrame =
          std::any_of(buttons.begin(), buttons.end(), [](const Switch& b) { return b.isDownThisFrame; });
      // A press of any button holds the pointer still for that frame, so a press at (5, 5)
      // followed by a move to (50, 5) is seen at (5, 5) first.
      if ((f && f->isNew) || isPressedThisFrame) return false;
      pointer = e.position;
      if (f) f->position = e.position;
      return true;
    }
    case EventKind::KeyDown:
    case EventKind::KeyUp: {
      // Ids outside the key range are dropped, since they would index past the array.
      if (e.id < 0 || e.id >= static_cast<int>(kKeyCount)) return true;
      Switch& k = keys[static_cast<size_t>(e.id)];
      bool isDown = e.kind == EventKind::KeyDown;
      if (k.isHeld == isDown) return true;
      if (k.isChangedThisFrame) return false;
      k.isHeld = isDown;
      k.isChangedThisFrame = true;
      (isDown ? k.isDownThisFrame : k.isUpThisFrame) = true;
      return true;
    }
  }
  return true;
}

void InputState::SetMultiTouchEnabled(bool isEnabled) {
  if (isMultiTouch == isEnabled) return;
  isMultiTouch = isEnabled;
  if (isEnabled) return;  // fingers ignored so far stay ignored until they lift
  bool isFirst = true;
  // When multi-touch is switched off, the earliest finger still reported stays and the later ones
  // are suppressed; the list is in the order they began.
  for (Finger& f : fingers) {
    if (f.isEnding || f.isSuppressed) continue;
    if (!isFirst) f.isSuppressed = true;
    isFirst = false;
  }
  Report();
}

// Also called outside BeginFrame, so it rebuilds the list purely from the finger flags. Began is
// tested first and the ending flags before movement, so a finger that moved and lifted in one
// frame is Ended but keeps its delta: from (10, 10) to (13, 14) gives (3, 4).
void InputState::Report() {
  reported.clear();
  for (const Finger& f : fingers) {
    if (f.isSuppressed) continue;
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.isNew ? Vec2{} : f.position - f.frameStart;
    if (f.isNew)
      t.phase = TouchPhase::Began;
    else if (f.isEnding)
      t.phase = f.isCancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
    else if (!(f.position == f.frameStart))
      t.phase = TouchPhase::Moved;
    else
      t.phase = TouchPhase::Stationary;
    reported.push_back(t);
  }
}

}  // namespace kp
