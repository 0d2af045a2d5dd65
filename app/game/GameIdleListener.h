// Raises an event whenever nobody has held the primary pointer button for a set time of game time.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// GameIdleListener
//   onIdle                 raised each time idleTime reaches the threshold (then counting starts over)
//   idleTimeToRaiseEvent   the threshold in seconds of game time (0: every frame)
//   idleTime               game time since the button was last held, or since the last onIdle
//   Every frame while enabled: a held button resets idleTime, the frame's game-time step is added,
//   and at the threshold idleTime goes back to 0 and onIdle is raised. Disabled, it does not
//   count; enabled again, it goes on from where it was.
class GameIdleListener : public Component {
 public:
  NoArgsEvent onIdle;
  float idleTimeToRaiseEvent = 0;
  float idleTime = 0;

  void OnFrame() override;

  static void Register(Registry& r);
};

}  // namespace kp::app
