/*
 * Places a finger object over a target and switches it on and off, with a flag deciding whether a
 * hide request has any effect.
 */
#include "app/game/FingerPointerBase.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::app {

void FingerPointerBase::Init(Transform* newTarget) {
  if (!newTarget) return;
  target = newTarget;
  GetTransform().SetPosition(newTarget->Position());
}

void FingerPointerBase::Show() {
  GetObject().SetActive(true);
  isVisible = true;
}

void FingerPointerBase::Hide() {
  if (isVisible) OnHide();
}

void FingerPointerBase::OnHide() {
  GetObject().SetActive(false);
  // Cleared before the event is raised, so a listener that calls Hide again finds the finger
  // hidden and does not re-enter OnHide.
  isVisible = false;
  onFingerPointerHide.Invoke();
}

void FingerPointerBase::Register(Registry& r) {
  r.Add<FingerPointerBase, Component>("FingerPointerBase")
      .Field("onFingerPointerHide", &FingerPointerBase::onFingerPointerHide)
      .Operation("Init", &FingerPointerBase::Init)
      .Operation("Show", &FingerPointerBase::Show)
      .Operation("Hide", &FingerPointerBase::Hide);
}

}  // namespace kp::app
