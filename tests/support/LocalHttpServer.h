// Test support: Debian's nginx serving a folder over HTTP on a free loopback port, with its own
// temporary prefix, configuration, pid file and logs. Started by the constructor, stopped by the
// destructor. The server dies with the thread that started it, so a crashed test leaves none behind.
#pragma once
#include <string>

namespace kp::test {

class LocalHttpServer {
 public:
  struct Options {
    std::string nginxPath = "/usr/sbin/nginx";
    double startTimeoutSeconds = 10;
    // Extra directives inside the server block, e.g. "location /slow/ { limit_rate 10k; }".
    std::string serverDirectives;
  };

  // Serves `rootFolder` (its files by their relative paths). Check IsRunning() / Error().
  explicit LocalHttpServer(std::string rootFolder);
  LocalHttpServer(std::string rootFolder, Options options);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool IsRunning() const { return pid > 0; }
  // Why the server did not start (names the binary, the port or the log's last lines).
  const std::string& Error() const { return error; }
  int Port() const { return port; }
  // "http://127.0.0.1:PORT"
  std::string BaseUrl() const;
  // BaseUrl() + "/" + path (a leading slash in path is not doubled).
  std::string Url(const std::string& path) const;
  const std::string& RootFolder() const { return root; }
  // The contents of the server's error log so far.
  std::string ErrorLog() const;

  // Whether the nginx binary is there at all.
  static bool IsAvailable(const std::string& nginxPath = "/usr/sbin/nginx");

 private:
  bool StartOnce(int tryPort);
  void Stop();
  std::string root;
  Options options;
  std::string prefix;
  std::string error;
  int port = 0;
  int pid = -1;
};

// A TCP port on 127.0.0.1 that nothing listens on right now (bound, then released).
int FindFreeLoopbackPort();

}  // namespace kp::test
