/*
 * Runs nginx as a direct child process with everything it writes kept in one temporary folder. The
 * constructor makes that folder, then tries up to five ports; each try writes a configuration,
 * forks, and polls until the server accepts a connection, exits or times out. A positive pid marks
 * a running server, and error keeps the reason of the last failed try. The destructor stops the
 * child before it removes the folder.
 */
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace kp::test {

namespace {

namespace fs = std::filesystem;

bool CanConnect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool isOk = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return isOk;
}

// Walks back one newline per count; text with fewer newlines comes back whole.
std::string LastLines(const std::string& text, int count) {
  size_t pos = text.size();
  while (count-- > 0 && pos > 0) {
    size_t nl = text.rfind('\n', pos - 1);
    if (nl == std::string::npos) return text;
    pos = nl;
  }
  return text.substr(pos);
}

}  // namespace

int FindFreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port 0 lets the kernel choose. getsockname reads the choice back and must run before the
  // socket closes; 0 is returned when any step fails.
  address.sin_port = 0;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

bool LocalHttpServer::IsAvailable(const std::string& nginxPath) { return access(nginxPath.c_str(), X_OK) == 0; }

LocalHttpServer::LocalHttpServer(std::string rootFolder) : LocalHttpServer(std::move(rootFolder), Options{}) {}

LocalHttpServer::LocalHttpServer(std::string rootFolder, Options opts) : options(std::move(opts)) {
  std::error_code ec;
  // Made absolute because nginx resolves a relative root against its prefix, not the test's
  // working folder.
  root = fs::absolute(rootFolder, ec).string();
  if (!IsAvailable(options.nginxPath)) {
    error = "nginx is not installed at " + options.nginxPath + " (scripts/setup installs nginx-light)";
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "kiteplay-nginx-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    error = "cannot make a temporary folder for nginx";
    return;
  }
  // Stays empty when an earlier step fails, which tells the destructor and ErrorLog that there is
  // no folder.
  prefix = buffer.data();
  // Another process may take the port between the probe and nginx's bind: try a few.
  for (int attempt = 0; attempt < 5 && pid <= 0; ++attempt) {
    int candidate = FindFreeLoopbackPort();
    if (candidate == 0) {
      error = "no free loopback port";
      continue;
    }
    StartOnce(candidate);
  }
}

LocalHttpServer::~LocalHttpServer() {
  Stop();
  if (!prefix.empty()) {
    std::error_code ec;
    fs::remove_all(prefix, ec);
  }
}

// Returns true only once the port answers; on every failure path after the fork the child has been
// reaped and pid is unchanged.
bool LocalHttpServer::StartOnce(int tryPort) {
  std::string conf = prefix + "/nginx.conf";
  {
    std::ofstream out(conf);
    // With daemon and master process off, nginx stays the very process that was forked, so its pid
    // can be signalled and waited for. The inner scope closes the file, flushing it before nginx
    // reads it.
    out << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
        << "pid " << prefix << "/nginx.pid;\n"
        << "error_log " << prefix << "/error.log warn;\n"
        << "events { worker_connections 256; }\n"
        << "http {\n"
        << "  access_log off;\n"
        << "  client_body_temp_path " << prefix << "/client_body;\n"
        << "  proxy_temp_path " << prefix << "/proxy;\n"
        << "  fastcgi_temp_path " << prefix << "/fastcgi;\n"
        << "  uwsgi_temp_path " << prefix << "/uwsgi;\n"
        << "  scgi_temp_path " << prefix << "/scgi;\n"
        << "  types { video/mp4 mp4; application/json json; image/png png; image/jpeg jpg jpeg; audio/ogg ogg;\n"
        << "          audio/wav wav; audio/mpeg mp3; text/plain txt; application/zip zip; }\n"
        << "  default_type application/octet-stream;\n"
        << "  sendfile on;\n"
        << "  server {\n"
        << "    listen 127.0.0.1:" << tryPort << ";\n"
        << "    root " << root << ";\n"
        << "    location / { }\n"
        << "    " << options.serverDirectives << "\n"
        << "  }\n"
        << "}\n";
  }
  std::string log = prefix + "/stderr.log";
  std::vector<std::string> args = {options.nginxPath, "-p", prefix + "/", "-c", conf, "-e", prefix + "/error.log"};
  // argv points into the strings of args, which must not change or go away before execv. Both are
  // built before the fork, since allocating memory in the child is not async-signal-safe.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t parent = getpid();
  pid_t child = fork();
  if (child < 0) {
    error = "cannot start nginx (fork failed)";
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no death signal would come; a changed parent
    // pid reveals that.
    if (getppid() != parent) _exit(127);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers copied from the test process.
    _exit(127);
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.startTimeoutSeconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    // Checked before the connection, so once nginx has exited, another listener on the port is not
    // mistaken for it. This waitpid also reaps the child.
    if (waitpid(child, &status, WNOHANG) == child) {
      error = "nginx exited at start on port " + std::to_string(tryPort) + ": " +
              LastLines(ReadFile(log) + ReadFile(prefix + "/error.log"), 3);
      return false;
    }
    if (CanConnect(tryPort)) {
      pid = child;
      port = tryPort;
      error.clear();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  error = "nginx did not answer on port " + std::to_string(tryPort) + " within " +
          std::to_string(options.startTimeoutSeconds) + " s";
  return false;
}

void LocalHttpServer::Stop() {
  // Essential guard: kill with -1 would signal every process the user may signal, and 0 the whole
  // process group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  // Zero means still running. After five seconds SIGKILL ends it, and the blocking wait reaps it.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  pid = -1;
}

std::string LocalHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

std::string LocalHttpServer::Url(const std::string& path) const {
  // An empty path gives the base address with a single slash.
  return BaseUrl() + (path.empty() || path[0] != '/' ? "/" : "") + path;
}

std::string LocalHttpServer::ErrorLog() const { return prefix.empty() ? "" : ReadFile(prefix + "/error.log"); }

}  // namespace kp::test
