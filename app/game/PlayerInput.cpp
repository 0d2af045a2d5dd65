#include "app/game/PlayerInput.h"

#include <cmath>

#include "app/game/ITouchable.h"
#include "app/game/InteractableObject.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace kp::app {

namespace {
// The first component of the object implementing ITouchable, and its touch interface.
Component* FindTouchable(const SceneObject& object, ITouchable*& touchable) {
  for (const auto& c : object.Components()) {
    if (auto* t = dynamic_cast<ITouchable*>(c.get())) {
      touchable = t;
      return c.get();
    }
  }
  return nullptr;
}

// What draws a touchable element: an element's own renderer, else the first live renderer depth
// first on its object and its active children; none for an element that draws nothing.
const Renderer* DrawnBy(Component& touchable) {
  if (auto* element = dynamic_cast<InteractableObject*>(&touchable))
    if (const Renderer* r = element->_renderer.Get()) return r;
  Renderer* r = touchable.GetObject().GetComponentInChildren<Renderer>();
  return r && r->IsActiveAndEnabled() ? r : nullptr;
}

// At equal distance the element seen on top wins; one that draws nothing never beats one that draws.
bool IsOnTop(Component& candidate, Component& best) {
  const Renderer* a = DrawnBy(candidate);
  const Renderer* b = DrawnBy(best);
  if (!a) return false;
  return !b || Renderer::IsDrawnAfter(*a, *b);
}
}  // namespace

void PlayerInput::OnStart() { Input::SetMultiTouchEnabled(true); }

void PlayerInput::SetInputEnabled(bool enabled) {
  isEnabled = enabled;
  if (!enabled) ResetCurrentObject();
}

void PlayerInput::ResetCurrentObject() {
  currentObject = nullptr;
  activeFingerID = -1;
}

ITouchable* PlayerInput::CurrentObject() const {
  Component* c = currentObject.Get();
  return c ? dynamic_cast<ITouchable*>(c) : nullptr;
}

void PlayerInput::HandleInput() {
  if (!isEnabled) return;
  const int count = Input::TouchCount();
  for (int i = 0; i < count; ++i) {
    // An element's call may switch input off or reset the hold; later touches then see that.
    if (!isEnabled) return;
    const Touch touch = Input::GetTouch(i);
    const Vec3 position{touch.position.x, touch.position.y, 0};
    switch (touch.phase) {
      case TouchPhase::Began: {
        // Say finger 0 rests on empty space and finger 1 lands on an element. Without dragging
        // nothing is held, so finger 1 is admitted and becomes the active finger; with dragging
        // activeFingerID is still 0, so finger 1 is ignored.
        bool isAdmitted = isDragEnabled ? activeFingerID < 0 : CurrentObject() == nullptr;
        if (isAdmitted) {
          // Set before the element is notified, so that a reset made inside OnTouchStarted is not
          // overwritten afterwards.
          activeFingerID = touch.fingerId;
          HandleTouchStart(position);
        }
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (isDragEnabled && touch.fingerId == activeFingerID) HandleTouching(position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Cancelled:
        if (touch.fingerId == activeFingerID) {
          // The finger is released after the element has been notified, and a touch that begins
          // later in this same loop can already be admitted.
          HandleTouchFinish(position);
          activeFingerID = -1;
        }
        break;
    }
  }
}

void PlayerInput::HandleTouchStart(Vec3 position) {
  ITouchable* touched = getTouchedObject(position);
  currentObject = touched ? dynamic_cast<Component*>(touched) : nullptr;
  if (touched) touched->OnTouchStarted(position);
}

void PlayerInput::HandleTouching(Vec3 position) {
  if (ITouchable* held = CurrentObject()) held->OnTouching(position);
}

void PlayerInput::HandleTouchFinish(Vec3 position) {
  if (ITouchable* held = CurrentObject()) held->OnTouchFinished(position);
  currentObject = nullptr;
}

ITouchable* PlayerInput::getTouchedObject(Vec3 touchPosition) {
  Vec3 world;
  if (!Physics2D::ScreenToWorldPoint({touchPosition.x, touchPosition.y}, world)) return nullptr;
  const Vec2 centre{world.x, world.y};
  Physics2D::CircleCastAll(centre, touchAreaSize, Vec2{0, 0}, Physics2D::kInfinity, Physics2D::kDefaultRaycastLayers,
                           hits);
  ITouchable* best = nullptr;
  Component* bestComponent = nullptr;
  float bestDistance = 0;
  for (const RaycastHit2D& hit : hits) {
    ITouchable* touchable = nullptr;
    Component* component = hit.collider ? FindTouchable(hit.collider->GetObject(), touchable) : nullptr;
    if (!component) continue;
    const float dx = hit.point.x - centre.x, dy = hit.point.y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Strictly nearer wins; at equal distance (a touch inside both, say) the one drawn on top, and
    // between equals in draw order the cast's order.
    if (!best || distance < bestDistance || (distance == bestDistance && IsOnTop(*component, *bestComponent))) {
      best = touchable;
      bestComponent = component;
      bestDistance = distance;
    }
  }
  hits.clear();
  return best;
}

void PlayerInput::Register(Registry& r) {
  r.Add<PlayerInput, Component>("PlayerInput")
      .Field("touchAreaSize", &PlayerInput::touchAreaSize)
      .Operation("SetInputEnabled", &PlayerInput::SetInputEnabled)
      .Operation("EnableDrag", &PlayerInput::EnableDrag)
      .Operation("ResetCurrentObject", &PlayerInput::ResetCurrentObject);
}

}  // namespace kp::app
