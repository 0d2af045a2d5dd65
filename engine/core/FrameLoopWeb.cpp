#include <emscripten.h>

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"

namespace kp {
namespace {

struct LoopState {
  Engine* engine = nullptr;
  double maxRealSeconds = -1;
};

void StepOnce(void* arg) {
  auto& state = *static_cast<LoopState*>(arg);
  Engine& engine = *state.engine;
  if (engine.IsQuitRequested() || (state.maxRealSeconds >= 0 && engine.realTime >= state.maxRealSeconds)) {
    emscripten_cancel_main_loop();
    Log::Info("Frame loop ended");
    return;
  }
  engine.Step();
}

}  // namespace

void RunFrameLoop(Engine& engine, double maxRealSeconds) {
  static LoopState state;
  state = {&engine, maxRealSeconds};
  // 0 frames per second: on the browser's animation frames. Simulating an endless loop unwinds the
  // stack back to the page without running destructors, so the engine lives on.
  emscripten_set_main_loop_arg(&StepOnce, &state, 0, 1);
}

bool IsFrameLoopPacedByDisplay() { return true; }

}  // namespace kp
