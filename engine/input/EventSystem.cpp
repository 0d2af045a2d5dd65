/*
 * Tracks each pressed finger as a pointer and delivers down, up, click and drag events to the
 * components found under it. Press raycasts once and fixes the target of each event kind; Move and
 * Release then use those stored targets, and Release raycasts again only to confirm a click.
 * Handlers may change the scene, the pointer list or the enabled state while they run, so events
 * are delivered from copies and weakly held references. A released pointer is first marked with id
 * -1 and erased later in Process.
 */
#include "engine/input/EventSystem.h"
#include "engine/input/PointerEvents.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputModule.h"
#include "engine/render/Camera.h"

namespace kp {
namespace {

// The first object, from start up through its parents, with an active, enabled component implementing H.
template <class H>
SceneObject* FindHandler(SceneObject* start) {
  if (!start) return nullptr;
  // A disabled component doesn't end the search; it goes on to the object's other components and
  // then to the parent.
  for (const Transform* t = &start->GetTransform(); t; t = t->Parent())
    for (const auto& c : t->GetObject().Components())
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &t->GetObject();
  return nullptr;
}

// One of the three drag interfaces is enough, and the nearest such object takes the whole drag. An
// object with just an EndDragHandler therefore keeps begin-drag and drag from a parent that
// implements them.
SceneObject* FindDragHandler(SceneObject* start) {
  if (!start) return nullptr;
  for (const Transform* t = &start->GetTransform(); t; t = t->Parent())
    for (const auto& c : t->GetObject().Components())
      if (c->IsActiveAndEnabled() && (dynamic_cast<DragHandler*>(c.get()) || dynamic_cast<BeginDragHandler*>(c.get()) ||
                                      dynamic_cast<EndDragHandler*>(c.get())))
        return &t->GetObject();
  return nullptr;
}

// Calls every handler of kind H on the target object that is still there, active and enabled.
template <class H, class Fn>
void Deliver(const Ref<SceneObject>& target, Fn call) {
  SceneObject* o = target.Get();
  if (!o) return;
  std::vector<Ref<Component>> handlers;  // handlers may add or remove components
  for (const auto& c : o->Components())
    if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  for (const auto& ref : handlers) {
    Component* c = ref.Get();
    // Checked right before each call, since an earlier handler in this loop may have destroyed or
    // disabled this component.
    if (c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
  }
}

// A count instead of a flag: when a nested click ends, it goes from 2 to 1 and the outer click
// still counts as being delivered.
int clickDepth = 0;  // clicks being delivered, nested

// Only the best hit counts: an object without handlers on top hides what is below it.
SceneObject* Best(const std::vector<RaycastHit>& hits) { return hits.empty() ? nullptr : hits.front().object; }

// The pointer on the z = 0 plane through the main camera (the origin without a camera).
void PointerOnPlane(Vec2 screen, Vec3& world) {
  Camera* camera = Camera::Main();
  world = camera ? camera->ScreenToWorld(screen) : Vec3{};
}

}  // namespace

bool EventSystem::IsDeliveringClick() { return clickDepth > 0; }
EventSystem::ClickScope::ClickScope() { ++clickDepth; }
EventSystem::ClickScope::~ClickScope() { --clickDepth; }

EventSystem::EventSystem() = default;
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::Current() {
  InputModule* m = InputModule::Current();
  return m ? &m->Events() : nullptr;
}

void EventSystem::RaycastAll(Vec2 screenPosition, std::vector<RaycastHit>& hits) {
  hits.clear();
  if (!Engine::HasCurrent()) return;
  // The raycasters are collected in scene order before the first one is asked, which gives ties in
  // the sort below their order.
  std::vector<PointerRaycaster*> raycasters;
  for (Transform* root : Engine::Current().Scenes().ActiveScene().Roots())
    root->GetObject().VisitDepthFirst(false, [&](const SceneObject& o) {
      for (auto* r : o.GetComponents<PointerRaycaster>())
        if (r->IsActiveAndEnabled()) raycasters.push_back(r);
      return true;
    });
  std::vector<RaycastHit> one;
  for (PointerRaycaster* r : raycasters) {
    one.clear();
    r->Raycast(screenPosition, one);
    for (const RaycastHit& h : one)
      if (h.object) hits.push_back(h);
  }
  // Priority decides before depth: priority 2 with depth 0 comes ahead of priority 1 with depth 5.
  // The sort must be stable, because equal hits keep the order in which they were reported.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.depth > b.depth;
  });
}

EventSystem::Pointer* EventSystem::Find(int id) {
  for (Pointer& p : pointers)
    if (p.id == id) return &p;
  return nullptr;
}

void EventSystem::SetEnabled(bool enabled) {
  if (isEnabled == enabled) return;
  isEnabled = enabled;
  if (enabled) return;
  // The list is emptied before any handler runs, and isEnabled is already false, so a handler that
  // calls back in finds no pointers and a repeated switch-off returns at once.
  auto held = std::move(pointers);
  pointers.clear();
  for (Pointer& p : held) {
    if (p.id < 0) continue;  // released already, in the middle of this frame's pass
    Touch t;
    t.fingerId = p.id;
    t.position = p.data.position;
    Release(p, t, true);
  }
}

// Handles the touches in order, then cleans up. Moved, Ended and Cancelled are ignored for a
// finger without a pointer, for example one that went down while the system was off.
void EventSystem::Process(const std::vector<Touch>& touches) {
  if (!isEnabled) return;
  for (const Touch& t : touches) {
    if (!isEnabled) return;  // a handler switched the event system off
    Pointer* p = Find(t.fingerId);
    switch (t.phase) {
      case TouchPhase::Began:
        if (p) Release(*p, t, true);  // a stale press of the same finger
        Press(t);
        break;
      case TouchPhase::Moved:
        if (p) Move(*p, t);
        break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Cancelled:
        if (p) Release(*p, t, t.phase == TouchPhase::Cancelled);
        break;
    }
  }
  // Release only marks a pointer, so that the list isn't erased from while the touches are being
  // handled.
  std::erase_if(pointers, [](const Pointer& p) { return p.id < 0; });
  // A pointer whose finger is no longer reported (multi-touch switched off) is taken away.
  std::vector<int> gone;
  // The ids are collected first and looked up again one by one, because the handlers called by
  // Release may change the list.
  for (const Pointer& p : pointers)
    if (std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == p.id; }))
      gone.push_back(p.id);
  for (int id : gone)
    if (Pointer* p = Find(id)) {
      Touch t;
      t.fingerId = id;
      t.position = p->data.position;
      Release(*p, t, true);
    }
  std::erase_if(pointers, [](const Pointer& p) { return p.id < 0; });
}

void EventSystem::Press(const Touch& touch) {
  std::vector<RaycastHit> hits;
  RaycastAll(touch.position, hits);
  Pointer p;
  p.id = touch.fingerId;
  p.data.pointerId = touch.fingerId;
  p.data.position = p.data.pressPosition = touch.position;
  SceneObject* hit = Best(hits);
  if (hit)
    p.data.worldPosition = hits.front().worldPoint;
  else
    PointerOnPlane(touch.position, p.data.worldPosition);
  // Each kind is searched separately from the same hit, so the targets can differ: an icon with a
  // down handler inside a button with a click handler gets the down, and the button gets the
  // click.
  p.downTarget = FindHandler<PointerDownHandler>(hit);
  p.upTarget = FindHandler<PointerUpHandler>(hit);
  p.clickTarget = FindHandler<PointerClickHandler>(hit);
  p.dragTarget = FindDragHandler(hit);
  SceneObject* down = p.downTarget.Get();
  // Without a down handler the press target is the hit object itself, or null when nothing was
  // hit.
  p.data.pressTarget = down ? down : hit;
  // Stored before the down event goes out, so a handler that switches the system off still gets
  // this pointer released.
  pointers.push_back(p);
  const Pointer copy = p;  // handlers may change the pointer list
  Deliver<PointerDownHandler>(copy.downTarget, [&](PointerDownHandler& h) { h.OnPointerDown(copy.data); });
}

void EventSystem::Move(Pointer& p, const Touch& touch) {
  p.data.delta = touch.position - p.data.position;
  p.data.position = touch.position;
  PointerOnPlane(touch.position, p.data.worldPosition);
  // Measured straight from the press point, not along the path. With a threshold of 10, an offset
  // of (6, 8) has length 10 and ends the click for good, even if the pointer returns.
  if ((touch.position - p.data.pressPosition).Length() >= dragThreshold) p.isEligibleForClick = false;
  // Without a drag target the pointer just loses its click and no drag starts.
  bool isBeginning = !p.data.isDragging && !p.isEligibleForClick && p.dragTarget.Get();
  if (isBeginning) p.data.isDragging = true;
  // Handlers may change the pointer list, so nothing below touches p.
  const PointerEventData data = p.data;
  const Ref<SceneObject> target = p.dragTarget;
  // The move that crosses the threshold sends begin-drag and then drag, both with isDragging
  // already set.
  if (isBeginning) Deliver<BeginDragHandler>(target, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
  if (data.isDragging) Deliver<DragHandler>(target, [&](DragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(Pointer& p, const Touch& touch, bool isCancelled) {
  p.data.delta = touch.position - p.data.position;
  p.data.position = touch.position;
  PointerOnPlane(touch.position, p.data.worldPosition);
  // The copy is taken before the id is overwritten, so handlers see the real pointer. The mark is
  // set before they run, so a nested switch-off doesn't release this pointer twice.
  Pointer done = p;
  p.id = -1;  // removed after the pass
  Deliver<PointerUpHandler>(done.upTarget, [&](PointerUpHandler& h) { h.OnPointerUp(done.data); });
  // The stored target must still exist; otherwise null here and no handler under the pointer would
  // compare as equal below.
  if (!isCancelled && done.isEligibleForClick && done.clickTarget.Get()) {
    std::vector<RaycastHit> hits;
    // This raycast runs after the up handlers, so it sees the scene as they left it.
    RaycastAll(touch.position, hits);
    if (FindHandler<PointerClickHandler>(Best(hits)) == done.clickTarget.Get()) {
      if (!hits.empty()) done.data.worldPosition = hits.front().worldPoint;
      ClickScope click;
      Deliver<PointerClickHandler>(done.clickTarget, [&](PointerClickHandler& h) { h.OnPointerClick(done.data); });
    }
  }
  // Comes last, after up. A pointer that is dragging has already lost its click, so one release
  // doesn't send both click and end-drag.
  if (done.data.isDragging)
    Deliver<EndDragHandler>(done.dragTarget, [&](EndDragHandler& h) { h.OnEndDrag(done.data); });
}

}  // namespace kp
