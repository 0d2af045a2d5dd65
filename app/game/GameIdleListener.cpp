/*
 * Adds up frame time, restarting on a held button and after each idle event.
 */
#include "app/game/GameIdleListener.h"

#include "engine/core/Engine.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/input/Input.h"

namespace kp::app {

void GameIdleListener::OnFrame() {
  if (Input::GetMouseButton(0)) idleTime = 0;
  idleTime += Engine::Current().deltaTime;
  // Any excess is dropped: with a threshold of 5, reaching 5.02 restarts from 0, not 0.02.
  if (idleTime >= idleTimeToRaiseEvent) {
    idleTime = 0;
    onIdle.Invoke();
  }
}

void GameIdleListener::Register(Registry& r) {
  r.Add<GameIdleListener, Component>("GameIdleListener")
      .Field("onIdle", &GameIdleListener::onIdle)
      .Field("idleTimeToRaiseEvent", &GameIdleListener::idleTimeToRaiseEvent);
}

}  // namespace kp::app
