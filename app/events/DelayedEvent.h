// Raises an event a while after it is asked to, counting unscaled time (it runs on while the
// game's time scale is 0).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"
#include "engine/tween/Tween.h"

namespace kp::app {

// DelayedEvent
//   delay (seconds, default 1), invokeOnStart (default false), onDelayFinished
//   tween            the delayed call made by the latest Invoke (run-time)
//   Invoke()         starts a delay of its own that ends with onDelayFinished; earlier ones run on
//   disabling kills the latest delay if it still runs (earlier ones are not touched); enabling
//   again restarts nothing.
class DelayedEvent : public Component {
 public:
  float delay = 1;
  bool invokeOnStart = false;
  NoArgsEvent onDelayFinished;
  Tween tween;

  void Invoke();
  void OnStart() override;
  void OnDisable() override;

  static void Register(Registry& r);
};

}  // namespace kp::app
