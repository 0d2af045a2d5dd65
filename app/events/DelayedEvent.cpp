/*
 * Raises an event after a delay run by the current tween engine, on request or at start. Only the
 * newest delayed call is remembered, and disabling kills that one.
 */
#include "app/events/DelayedEvent.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/tween/TweenEngine.h"

namespace kp::app {

void DelayedEvent::Invoke() {
  TweenEngine* tweens = TweenEngine::Current();
  // Without a tween engine the request is dropped silently.
  if (!tweens) return;
  // The component may be destroyed before the delay ends; the callback then finds null and raises
  // nothing.
  Ref<DelayedEvent> self(this);
  tween = tweens->DelayedCall(
      delay,
      [self] {
        if (DelayedEvent* e = self.Get()) e->onDelayFinished.Invoke();
      },
      true);
}

void DelayedEvent::OnStart() {
  if (invokeOnStart) Invoke();
}

void DelayedEvent::OnDisable() {
  if (tween.IsActive()) tween.Kill(false);
}

void DelayedEvent::Register(Registry& r) {
  r.Add<DelayedEvent, Component>("DelayedEvent")
      .Field("delay", &DelayedEvent::delay, "seconds of unscaled time before onDelayFinished; default 1")
      .Field("invokeOnStart", &DelayedEvent::invokeOnStart, "Invoke before the first frame")
      .Field("onDelayFinished", &DelayedEvent::onDelayFinished, "raised when a delay ends")
      .Operation("Invoke", &DelayedEvent::Invoke, "starts a delay of its own; earlier ones run on");
}

}  // namespace kp::app
