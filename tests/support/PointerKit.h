// Test pieces for pointer events: components that journal the events they get, and a raycaster
// that reports screen rectangles as hits.
#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/PointerEvents.h"

namespace kp::test {

// "tag:Event" for every pointer event delivered to a journaling component.
inline std::vector<std::string>& PointerJournal() {
  // One journal for the whole process, so entries stay from one test to the next until someone
  // clears it.
  static std::vector<std::string> journal;
  return journal;
}

// Takes part in both clicks and drags, and keeps the data of the latest event besides its journal
// entry, so a test can check the order of events as well as their contents.
class AllEvents : public Component,
                  public PointerDownHandler,
                  public PointerUpHandler,
                  public PointerClickHandler,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler {
 public:
  std::string tag = "all";
  PointerEventData last;
  void Note(const char* what, const PointerEventData& e) {
    last = e;
    PointerJournal().push_back(tag + ":" + what);
  }
  void OnPointerDown(const PointerEventData& e) override { Note("Down", e); }
  void OnPointerUp(const PointerEventData& e) override { Note("Up", e); }
  void OnPointerClick(const PointerEventData& e) override { Note("Click", e); }
  void OnBeginDrag(const PointerEventData& e) override { Note("BeginDrag", e); }
  void OnDrag(const PointerEventData& e) override { Note("Drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Note("EndDrag", e); }
};

// Handles clicks alone, so presses and drags delivered to this object leave no entry from it.
class ClickOnly : public Component, public PointerClickHandler {
 public:
  std::string tag = "click";
  void OnPointerClick(const PointerEventData&) override { PointerJournal().push_back(tag + ":Click"); }
};

// The counterpart for drags: it has no down, up or click handler.
class DragOnly : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  std::string tag = "drag";
  void OnBeginDrag(const PointerEventData&) override { PointerJournal().push_back(tag + ":BeginDrag"); }
  void OnDrag(const PointerEventData&) override { PointerJournal().push_back(tag + ":Drag"); }
  void OnEndDrag(const PointerEventData&) override { PointerJournal().push_back(tag + ":EndDrag"); }
};

// Reports the areas under the point, in the order listed.
class FakeRaycaster : public PointerRaycaster {
 public:
  struct Area {
    // Compared with the very point that Raycast is given, so both must be in the same coordinates.
    Rect rect;
    Ref<SceneObject> object;
    float depth = 0;
  };
  std::vector<Area> areas;
  int priority = 0;
  // Appends to hits without clearing or sorting them. Overlapping areas each give a hit, and an
  // area whose object reference is empty gives none. The shared priority and the area's own depth
  // are passed along for the caller to rank by.
  void Raycast(Vec2 p, std::vector<RaycastHit>& hits) override {
    for (const Area& a : areas)
      if (a.rect.Contains(p) && a.object) hits.push_back({a.object.Get(), {p.x, p.y, 0}, priority, a.depth});
  }
};

}  // namespace kp::test
