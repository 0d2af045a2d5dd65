#include <emscripten.h>

#include "engine/audio/AudioOutput.h"

namespace kp {

// SDL's audio driver keeps its context in Module.SDL2 and resumes it on the first gesture.
bool IsAudioOutputRunning() {
  // clang-format off
  return MAIN_THREAD_EM_ASM_INT({
    const context = Module.SDL2 && Module.SDL2.audioContext;
    return context && context.state === "running" ? 1 : 0;
  }) != 0;
  // clang-format on
}

}  // namespace kp
