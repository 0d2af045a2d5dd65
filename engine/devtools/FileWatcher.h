// Tells which of a set of files changed on disk, for live reload. Platforms differ: Linux has its
// module (inotify); where there is none (the web build) MakeFileWatcher returns null.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace kp {

class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  // Replaces the files watched. A file may not exist yet: creating it counts as a change.
  virtual void Watch(const std::vector<std::string>& files) = 0;
  // The watched files written, or replaced (an editor's temporary file renamed over one), since the
  // last call, each once, as they were given to Watch. Never blocks.
  virtual std::vector<std::string> Changed() = 0;
};

// The platform's watcher, or null when the platform has none.
std::unique_ptr<FileWatcher> MakeFileWatcher();

}  // namespace kp
