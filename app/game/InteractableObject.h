// Base component of touchable scene elements: owns the element's renderer and 2D collider, gives
// the renderer its draw order, and lets other components make the element untouchable or hidden.
#pragma once
#include "app/game/ITouchable.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp {
class Renderer;
class Collider2D;
}  // namespace kp

namespace kp::app {

// InteractableObject (implements ITouchable; the touch operations are empty here)
//   _renderer            draws the element; when empty, Init takes the first renderer found depth
//                        first on the object and its active children
//   defaultSortingIndex  sorting order (within the renderer's layer) given by Init and restored by
//                        ResetSortingOrder; default 20
//   _collider2D          the collider on the object itself, set by Init; what touches hit
//   Init()               prepares the element (the game controller calls it before the level starts)
//   SetInteractable(b)   switches only the collider: the element stays drawn but cannot be touched
//   SetVisible(b)        switches the collider and the renderer
//   A missing renderer or collider is left alone.
class InteractableObject : public Component, public ITouchable {
 public:
  Ref<Renderer> _renderer;
  int defaultSortingIndex = 20;
  Ref<Collider2D> _collider2D;

  virtual void Init();
  virtual void SetVisible(bool visible);
  void OnTouchStarted(Vec3 position) override;
  void OnTouching(Vec3 position) override;
  void OnTouchFinished(Vec3 position) override;
  void SetInteractable(bool interactable);
  void ResetSortingOrder();

  static void Register(Registry& r);
};

// The SceneEvent that passes an element (animation operations and element channels take it).
class InteractableObjectEvent : public SceneEvent<InteractableObject*> {};

}  // namespace kp::app
