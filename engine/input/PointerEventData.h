// What a pointer event carries and the handler interfaces a component implements to get pointer
// events; apart from the raycaster so that the event system's header needs no component.
#pragma once
#include "engine/core/Math.h"

namespace kp {

class SceneObject;

struct PointerEventData {
  int pointerId = 0;                   // finger id; the mouse is finger 0
  int button = 0;                      // 0 primary, 1 secondary
  Vec2 position;                       // screen pixels from the top left
  Vec2 pressPosition;                  // where the press began
  Vec2 delta;                          // movement since the last event
  Vec3 worldPosition;                  // hit point in world space (colliders), or the pointer on the z = 0 plane
  SceneObject* pressTarget = nullptr;  // object that got the down event
  bool isDragging = false;
};

// A component implements the interfaces of the events it wants; the event system calls the first
// object up from the hit object (itself, then its parents) that has a handler for that event.
class PointerDownHandler {
 public:
  virtual void OnPointerDown(const PointerEventData& e) = 0;

 protected:
  ~PointerDownHandler() = default;
};
class PointerUpHandler {
 public:
  virtual void OnPointerUp(const PointerEventData& e) = 0;

 protected:
  ~PointerUpHandler() = default;
};
class PointerClickHandler {
 public:
  virtual void OnPointerClick(const PointerEventData& e) = 0;

 protected:
  ~PointerClickHandler() = default;
};
class BeginDragHandler {
 public:
  virtual void OnBeginDrag(const PointerEventData& e) = 0;

 protected:
  ~BeginDragHandler() = default;
};
class DragHandler {
 public:
  virtual void OnDrag(const PointerEventData& e) = 0;

 protected:
  ~DragHandler() = default;
};
class EndDragHandler {
 public:
  virtual void OnEndDrag(const PointerEventData& e) = 0;

 protected:
  ~EndDragHandler() = default;
};

struct RaycastHit {
  SceneObject* object = nullptr;
  Vec3 worldPoint;
  // Higher wins: raycasters with a higher priority (user interface above sprites), then depth within one.
  int priority = 0;
  float depth = 0;
};

}  // namespace kp
