#include "engine/platform/StorageSync.h"

namespace kp {

void FlushPersistentStorage() {}

}  // namespace kp
