#include <emscripten.h>

#include "engine/platform/StorageSync.h"

namespace kp {

// The page's save (app/web/page.js) runs IndexedDB's copy asynchronously and coalesces calls that
// come while one is running.
void FlushPersistentStorage() {
  // clang-format off
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module.kpSave) Module.kpSave();
  });
  // clang-format on
}

bool IsStorageSharedBetweenProcesses() { return false; }

}  // namespace kp
