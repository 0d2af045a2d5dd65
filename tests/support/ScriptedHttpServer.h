// Test support: a tiny HTTP/1.1 server on a free loopback port for the faults a real server does
// not produce on demand: a connection closed in the middle of a body, a body held half sent until
// the test releases it. Files under a root folder are served as they are (with byte ranges).
#pragma once
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kp::test {

class ScriptedHttpServer {
 public:
  struct Script {
    int status = 200;
    std::string body;
    bool isBodyFromFile = false;  // the file at the path under the root folder
    int64_t cutAfter = -1;        // close the connection after this many body bytes
    int64_t holdAfter = -1;       // send this many body bytes, then wait for Release()
    bool isRangeIgnored = false;  // answer a range request with the whole body (200)
    int64_t trickleAfter = -1;    // send this many body bytes, then trickleBytes each trickleMilliseconds
    int64_t trickleBytes = 1;
    int trickleMilliseconds = 10;
  };
  // The file's own bytes: `fast` of them at once, then `bytes` every `milliseconds`.
  static Script FileTrickledAfter(int64_t fast, int64_t bytes, int milliseconds) {
    Script s;
    s.isBodyFromFile = true;
    s.trickleAfter = fast;
    s.trickleBytes = bytes;
    s.trickleMilliseconds = milliseconds;
    return s;
  }
  // The file's own bytes, the connection closed after `bytes` of them.
  static Script FileCutAfter(int64_t bytes) {
    Script s;
    s.isBodyFromFile = true;
    s.cutAfter = bytes;
    return s;
  }
  // The file's own bytes, held after `bytes` of them until Release().
  static Script FileHeldAfter(int64_t bytes) {
    Script s;
    s.isBodyFromFile = true;
    s.holdAfter = bytes;
    return s;
  }

  explicit ScriptedHttpServer(std::string rootFolder = "");
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  bool IsRunning() const { return port > 0; }
  std::string BaseUrl() const;
  std::string Url(const std::string& path) const;
  // path starts with "/".
  void Set(const std::string& path, Script script);
  // Lets the held responses of path go on (later ones pass their hold point at once).
  void Release(const std::string& path);
  // The same for every path.
  void Release();
  int Requests(const std::string& path) const;
  std::string LastRange(const std::string& path) const;

 private:
  void AcceptLoop();
  void Handle(int client);
  std::string root;
  int listener = -1;
  int port = 0;
  mutable std::mutex mutex;
  std::condition_variable released;
  bool isReleased = false;
  std::map<std::string, bool> releasedPaths;
  bool isStopping = false;
  std::map<std::string, Script> scripts;
  std::map<std::string, int> requests;
  std::map<std::string, std::string> ranges;
  std::thread acceptor;
  std::vector<std::thread> workers;
};

}  // namespace kp::test
