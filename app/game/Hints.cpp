/*
 * Three independent components that report through events: a finger placed over a target, an idle
 * timer, and a press test on the object's own collider. The finger only reacts to calls: Init
 * places it, Show and Hide switch its object, and isVisible decides whether a hide is reported.
 * The other two poll Input in OnFrame.
 */
#include "app/game/Hints.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"

namespace kp::app {

void FingerPointerBase::Init(Transform* newTarget) {
  // Left to us: a hint wired to a list with nothing left keeps the finger where it is.
  if (!newTarget) return;
  target = newTarget;
  GetTransform().SetPosition(newTarget->Position());
}

void FingerPointerBase::Show() {
  GetObject().SetActive(true);
  isVisible = true;
}

// Because isVisible starts true, a Hide before any Show still runs OnHide and raises the event; a
// second Hide in a row does nothing. An override of OnHide has to clear isVisible itself or call
// this one, or the next Hide reports again.
void FingerPointerBase::Hide() {
  if (isVisible) OnHide();
}

void FingerPointerBase::OnHide() {
  GetObject().SetActive(false);
  isVisible = false;
  // Raised last, so a listener that calls Show leaves the finger shown, and one that calls Hide
  // does not recurse.
  onFingerPointerHide.Invoke();
}

void FingerPointerBase::Register(Registry& r) {
  r.Add<FingerPointerBase, Component>("FingerPointerBase")
      .Description("the hint's finger: Init places it over a target, Show and Hide")
      .Field("onFingerPointerHide", &FingerPointerBase::onFingerPointerHide, "raised each time the finger is hidden")
      .Operation("Init", &FingerPointerBase::Init,
                 "moves the finger to the target's world position, not shown; none: nothing")
      .Operation("Show", &FingerPointerBase::Show, "activates the finger's object")
      .Operation("Hide", &FingerPointerBase::Hide, "deactivates the finger when shown and raises onFingerPointerHide");
}

void GameIdleListener::OnFrame() {
  // The reset comes before the addition, so while the button is held idleTime is one frame's time,
  // not zero.
  if (Input::GetMouseButton(0)) idleTime = 0;
  idleTime += Time::DeltaTime();
  if (idleTime >= idleTimeToRaiseEvent) {
    // Restarts from zero and drops the excess: with a threshold of 5, a count of 5.02 becomes 0,
    // not 0.02. Clearing first also means a value that a listener gives idleTime is kept.
    idleTime = 0;
    onIdle.Invoke();
  }
}

void GameIdleListener::Register(Registry& r) {
  r.Add<GameIdleListener, Component>("GameIdleListener")
      .Description("raises onIdle after a while without a touch")
      .Field("onIdle", &GameIdleListener::onIdle, "raised whenever the idle time reaches the threshold")
      .Field("idleTimeToRaiseEvent", &GameIdleListener::idleTimeToRaiseEvent,
             "the threshold in game seconds; 0: every frame");
}

void OnColliderTouch::OnFrame() {
  if (!Input::GetMouseButtonDown(0)) return;
  Camera* camera = Camera::Main();
  if (!camera) return;  // left to us: without a main camera there is no world point to test
  const Vec3 world = camera->ScreenToWorld(Input::MousePosition());
  // The zero direction makes this a test of the single point under the pointer; the world z is not
  // used.
  const RaycastHit2D hit = Physics2D::Raycast({world.x, world.y}, {0, 0});
  if (!hit) return;
  Collider2D* own = GetObject().GetComponent<Collider2D>();
  if (own && hit.collider == own) onTouch.Invoke();
}

void OnColliderTouch::Register(Registry& r) {
  r.Add<OnColliderTouch, Component>("OnColliderTouch")
      .Field("onTouch", &OnColliderTouch::onTouch, "raised when a press begins on this object's first 2D collider");
}

}  // namespace kp::app
