/*
 * Steps the engine in a loop that blocks the caller until the run ends.
 */
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"

namespace kp {

void RunFrameLoop(Engine& engine, double maxRealSeconds) {
  while (!engine.IsQuitRequested()) {
    // Tested only between frames, so the last one may overrun the limit.
    if (maxRealSeconds >= 0 && engine.realTime >= maxRealSeconds) break;
    engine.Step();
  }
}

bool IsFrameLoopPacedByDisplay() { return false; }

}  // namespace kp
