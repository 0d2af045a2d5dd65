// Turns touches (the mouse included, as finger 0) into pointer events on scene objects. Runs in
// the Input phase right after the input state is read.
//
// For each pointer the best hit of every active PointerRaycaster is taken: the highest priority,
// then the highest depth, then the order the raycasters report (a raycaster lists its hits
// topmost first; raycasters are asked in scene order). Only that topmost hit counts: an object
// without handlers above a button keeps the button from getting the press.
//
// Each event goes to the first object upward from the hit (the hit object, then its parents)
// with an active, enabled component implementing its handler:
//  - down when the touch begins; up when it ends, to the object found at the press, wherever the
//    pointer is by then;
//  - click when it ends over the same click handler it began on and never moved dragThreshold
//    pixels or more away from where it went down;
//  - begin-drag, then drag on every move, once it moves dragThreshold pixels away, and end-drag
//    when it ends, all to the drag handler found at the press, so a drag that ends outside still
//    ends there. A cancelled touch gets up and end-drag, never click.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEventData.h"

namespace kp {

class EventSystem {
 public:
  EventSystem();
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The event system of the installed input module, or null.
  static EventSystem* Current();

  float dragThreshold = 10;  // screen pixels

  // When off, pointers held now get up and end-drag (no click) and nothing more is delivered.
  bool IsEnabled() const { return isEnabled; }
  void SetEnabled(bool isEnabled);

  // Every hit of every active raycaster under a screen point, best first.
  static void RaycastAll(Vec2 screenPosition, std::vector<RaycastHit>& hits);

  // One frame of pointer events for these touches (normally Input's).
  void Process(const std::vector<Touch>& touches);

  // Whether a click that a touch ended is being delivered now (down the call chain of its
  // handlers): what only a person may do (pass the parental gate) asks this, so that scene wiring
  // run from a start, a timer or a tween cannot do it. Tests that call such operations directly
  // hold a ClickScope.
  static bool IsDeliveringClick();
  class ClickScope {
   public:
    ClickScope();
    ~ClickScope();
    ClickScope(const ClickScope&) = delete;
    ClickScope& operator=(const ClickScope&) = delete;
  };

 private:
  struct Pointer {
    int id = 0;
    PointerEventData data;
    // The object that handles each event: every handler of that kind on it gets the event.
    Ref<SceneObject> downTarget, upTarget, clickTarget, dragTarget;
    bool isEligibleForClick = true;
  };
  void Press(const Touch& touch);
  void Move(Pointer& pointer, const Touch& touch);
  void Release(Pointer& pointer, const Touch& touch, bool isCancelled);
  Pointer* Find(int id);

  std::vector<Pointer> pointers;
  bool isEnabled = true;
};

}  // namespace kp
