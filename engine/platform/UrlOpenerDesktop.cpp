#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace kp {

// The desktop's opener, started directly (no shell reads the address) and reaped by a waiting thread.
bool OpenUrlWithSystem(const std::string& url, std::string& error) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    error = std::string("cannot start xdg-open: ") + std::strerror(rc);
    return false;
  }
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace kp
