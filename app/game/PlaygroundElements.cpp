/*
 * Turns the touch calls forwarded by PlayerInput into events and, for the draggable element, into
 * movement. OnStart must come first, as it finds the renderer and switches dragging on; without
 * dragging, PlayerInput forwards no movement. A drag then runs from OnTouchStarted, which stores
 * grabOffset, through OnTouching to OnTouchFinished.
 */
#include "app/game/PlaygroundElements.h"

#include "app/game/PlayerInput.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/SpriteRenderer.h"

namespace kp::app {

void TappableElement::OnTouchStarted(Vec3) { onTouched.Invoke(this); }

void TappableElement::Register(Registry& r) {
  r.Add<TappableElement, InteractableObject>("TappableElement")
      .Description("an element that reports a touch")
      .Field("onTouched", &TappableElement::onTouched, "raised with the element when a touch starts on it");
}

void DraggableElement::OnStart() {
  Init();
  if (PlayerInput* input = playerInput.Get()) input->EnableDrag();
}

void DraggableElement::OnTouchStarted(Vec3 position) {
  Vec3 world;
  if (!Physics2D::ScreenToWorldPoint({position.x, position.y}, world)) return;
  const Vec3 at = GetTransform().Position();
  // Keeps the element from jumping to the finger: an element at (5, 2) touched at (4.5, 2.5)
  // stores (0.5, -0.5), and a finger at (6, 3) then puts it at (6.5, 2.5).
  grabOffset = {at.x - world.x, at.y - world.y, 0};
  // Built from defaultSortingIndex, not the current order, so repeated starts do not add up: 20 +
  // 20 gives 40 each time.
  if (Renderer* r = _renderer.Get()) r->SetSortingOrder(defaultSortingIndex + dragSortingBoost);
  onPicked.Invoke(this);
}

void DraggableElement::OnTouching(Vec3 position) {
  Vec3 world;
  if (!Physics2D::ScreenToWorldPoint({position.x, position.y}, world)) return;
  const float z = GetTransform().Position().z;
  GetTransform().SetPosition({world.x + grabOffset.x, world.y + grabOffset.y, z});
}

void DraggableElement::OnTouchFinished(Vec3 position) {
  // The last move comes before onDropped so that listeners see the final position. PlayerInput
  // sends cancelled touches here too, so those also count as drops.
  OnTouching(position);
  ResetSortingOrder();
  onDropped.Invoke(this);
}

void DraggableElement::Register(Registry& r) {
  r.Add<DraggableElement, InteractableObject>("DraggableElement")
      .Field("playerInput", &DraggableElement::playerInput)
      .Field("dragSortingBoost", &DraggableElement::dragSortingBoost)
      .Field("onPicked", &DraggableElement::onPicked)
      .Field("onDropped", &DraggableElement::onDropped);
}

}  // namespace kp::app
