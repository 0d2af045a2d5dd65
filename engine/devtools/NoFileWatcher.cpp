// Platforms without a file watcher (the web build): live reload is not offered.
#include "engine/devtools/FileWatcher.h"

namespace kp {

std::unique_ptr<FileWatcher> MakeFileWatcher() { return nullptr; }

}  // namespace kp
