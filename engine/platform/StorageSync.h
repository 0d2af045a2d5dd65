// Internal to platform: makes what the settings store has just committed survive the process
// (StorageSyncDesktop.cpp: nothing, SQLite wrote it to disk; StorageSyncWeb.cpp: the page copies
// its file system to IndexedDB, soon after and again when it is hidden).
#pragma once

namespace kp {

void FlushPersistentStorage();

// Whether other processes may open the same files (desktop: yes). Where none can (the page's file
// system, in memory), SQLite keeps its journal's index in the process's memory (exclusive locking):
// its shared-memory index needs a real shared mapping, which emscripten only emulates, and a second
// database opened in the same run hangs on it.
bool IsStorageSharedBetweenProcesses();

}  // namespace kp
