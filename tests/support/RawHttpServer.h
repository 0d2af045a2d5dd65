// A deliberately broken HTTP server on a free loopback port, for the players' bad-input tests:
// it either answers with a body that breaks off after cutAfter bytes (honouring "Range: bytes=N-"),
// or accepts connections and never answers at all.
#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace kp::test {

class RawHttpServer {
 public:
  enum class Mode { CutBody, Silent };
  // body: the full resource served at any path; cutAfter: bytes sent before the connection drops.
  RawHttpServer(Mode mode, std::string body = {}, size_t cutAfter = 0);
  ~RawHttpServer();
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  bool IsRunning() const { return listener >= 0; }
  std::string Url(const std::string& path) const;
  int Connections() const { return connections.load(); }

 private:
  void Serve();
  void Answer(int client);
  Mode mode;
  std::string body;
  size_t cutAfter;
  int listener = -1;
  int port = 0;
  std::atomic<bool> isStopping{false};
  std::atomic<int> connections{0};
  std::thread thread;
};

}  // namespace kp::test
