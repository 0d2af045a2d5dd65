/*
 * Leaves the flush empty and reports that files may be shared.
 */
#include "engine/platform/StorageSync.h"

namespace kp {

void FlushPersistentStorage() {}

bool IsStorageSharedBetweenProcesses() { return true; }

}  // namespace kp
