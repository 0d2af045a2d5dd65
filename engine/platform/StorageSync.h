// Internal to platform: makes what the settings store has just committed survive the process
// (StorageSyncDesktop.cpp: nothing, SQLite wrote it to disk; StorageSyncWeb.cpp: the page copies
// its file system to IndexedDB, soon after and again when it is hidden).
#pragma once

namespace kp {

void FlushPersistentStorage();

}  // namespace kp
