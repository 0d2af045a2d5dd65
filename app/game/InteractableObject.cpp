/*
 * Finds a touchable element's renderer and collider in Init and switches them on request. Init has
 * to run first, since it is what fills in _collider2D; with no collider there, SetInteractable
 * does nothing. The touch handlers are empty so that a derived element overrides just the ones it
 * needs.
 */
#include "app/game/InteractableObject.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace kp::app {

void InteractableObject::Init() {
  // A renderer that is already set is kept, also on a second Init, while the collider is looked up
  // again on each call.
  if (!_renderer.Get()) _renderer = GetObject().GetComponentInChildren<Renderer>();
  if (Renderer* r = _renderer.Get()) r->SetSortingOrder(defaultSortingIndex);
  _collider2D = GetObject().GetComponent<Collider2D>();
}

void InteractableObject::SetInteractable(bool interactable) {
  if (Collider2D* c = _collider2D.Get()) c->SetEnabled(interactable);
}

// Shares the collider's enabled state with SetInteractable, and the last call wins:
// SetInteractable(false) followed by SetVisible(true) leaves the element touchable again.
void InteractableObject::SetVisible(bool visible) {
  if (Collider2D* c = _collider2D.Get()) c->SetEnabled(visible);
  if (Renderer* r = _renderer.Get()) r->SetEnabled(visible);
}

// Ends a temporary order such as the one a dragged element takes. It reads defaultSortingIndex
// anew, so a value changed after Init takes effect here.
void InteractableObject::ResetSortingOrder() {
  if (Renderer* r = _renderer.Get()) r->SetSortingOrder(defaultSortingIndex);
}

void InteractableObject::OnTouchStarted(Vec3) {}
void InteractableObject::OnTouching(Vec3) {}
void InteractableObject::OnTouchFinished(Vec3) {}

void InteractableObject::Register(Registry& r) {
  r.Add<InteractableObject, Component>("InteractableObject")
      .Field("_renderer", &InteractableObject::_renderer,
             "draws the element; empty: Init takes the first renderer on the object or its children")
      .Field("defaultSortingIndex", &InteractableObject::defaultSortingIndex,
             "sorting order within the renderer's layer, set by Init; default 20")
      .Operation("Init", &InteractableObject::Init, "finds the renderer and collider and sets the sorting order")
      .Operation("SetInteractable", &InteractableObject::SetInteractable,
                 "switches only the collider: the element stays drawn")
      .Operation("SetVisible", &InteractableObject::SetVisible, "switches the collider and the renderer")
      .Operation("ResetSortingOrder", &InteractableObject::ResetSortingOrder, "restores defaultSortingIndex");
}

}  // namespace kp::app
