/*
 * Turns a new press into a world point and raises the event when the collider hit there is the
 * object's own.
 */
#include "app/game/OnColliderTouch.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"

namespace kp::app {

void OnColliderTouch::OnFrame() {
  if (!Input::GetMouseButtonDown(0)) return;
  Vec3 world;
  // Without a world point there is nothing to test, so the press is ignored.
  if (!Physics2D::ScreenToWorldPoint(Input::MousePosition(), world)) return;
  RaycastHit2D hit = Physics2D::Raycast({world.x, world.y}, {0, 0});
  Collider2D* own = GetComponent<Collider2D>();
  if (hit && own && hit.collider == own) onTouch.Invoke();
}

void OnColliderTouch::Register(Registry& r) {
  r.Add<OnColliderTouch, Component>("OnColliderTouch").Field("onTouch", &OnColliderTouch::onTouch);
}

}  // namespace kp::app
