// The Linux file watcher: inotify on the folders of the watched files, so that a file replaced by
// a rename (a new inode) is still seen.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/devtools/FileWatcher.h"

namespace kp {

namespace {

// The inotify descriptor, closed with its owner.
class Descriptor {
 public:
  // Non-blocking mode is what lets the read loop in Changed end when the queue is empty.
  // Close-on-exec keeps the descriptor out of programs started later.
  Descriptor() : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  // A copy would close the same descriptor twice.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd; }

 private:
  int fd;
};

// weakly_canonical accepts a path whose last parts do not exist yet, so a file still to be created
// gets a key too.
std::string Normal(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  return p.lexically_normal().string();
}

// Watch records which paths matter and which folders hold them; Changed drains the event queue and
// keeps the events whose folder and name give a recorded path.
class InotifyFileWatcher : public FileWatcher {
 public:
  InotifyFileWatcher() {
    if (inotify.Get() < 0) Log::Error("Live reload: inotify is not available (" + std::string(strerror(errno)) + ")");
  }

  void Watch(const std::vector<std::string>& files) override {
    byNormal.clear();
    std::set<std::string> folders;
    for (const std::string& f : files) {
      std::string normal = Normal(f);
      byNormal[normal] = f;
      folders.insert(std::filesystem::path(normal).parent_path().string());
    }
    if (inotify.Get() < 0) return;
    // Folders still needed keep their watch, so events already queued under its descriptor can
    // still be matched.
    for (auto it = watches.begin(); it != watches.end();) {
      if (folders.count(it->second)) {
        ++it;
        continue;
      }
      inotify_rm_watch(inotify.Get(), it->first);
      it = watches.erase(it);
    }
    for (const std::string& folder : folders) {
      bool isWatched = false;
      for (const auto& [wd, f] : watches) isWatched = isWatched || f == folder;
      if (isWatched) continue;
      // A finished write, a rename into the folder and a new name each count as a change. A folder
      // that cannot be watched is not recorded, so the next Watch call tries it again.
      int wd = inotify_add_watch(inotify.Get(), folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
      if (wd >= 0) watches[wd] = folder;
    }
  }

  std::vector<std::string> Changed() override {
    std::vector<std::string> changed;
    if (inotify.Get() < 0) return changed;
    alignas(inotify_event) char buffer[16384];
    std::set<std::string> seen;
    for (;;) {
      ssize_t n = read(inotify.Get(), buffer, sizeof buffer);
      if (n <= 0) break;  // EAGAIN: nothing more for now
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // Records vary in length: the header plus len bytes of name. The step comes before the
        // skip below, which would otherwise loop on the same record.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        auto folder = watches.find(event->wd);
        if (folder == watches.end() || event->len == 0) continue;
        std::string path = folder->second + "/" + event->name;
        auto file = byNormal.find(path);
        // Creating and then writing a file queues two events but gives one entry.
        if (file != byNormal.end() && seen.insert(path).second) changed.push_back(file->second);
      }
    }
    return changed;
  }

 private:
  Descriptor inotify;
  std::unordered_map<int, std::string> watches;           // watch descriptor to folder
  std::unordered_map<std::string, std::string> byNormal;  // normalised path to the path given
};

}  // namespace

std::unique_ptr<FileWatcher> MakeFileWatcher() { return std::make_unique<InotifyFileWatcher>(); }

}  // namespace kp
