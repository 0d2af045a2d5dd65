/*
 * Answers HTTP requests by per-path scripts, with an acceptor thread that starts a worker for each
 * connection. A worker reads the request, copies the path's script, builds the status, headers and
 * body, then sends the body in stages: up to the hold point, in trickles, and up to the cut. One
 * mutex guards the scripts, the request records and the release and stop flags, and one condition
 * variable wakes held or trickling workers. Scripts can be set while the server runs and apply to
 * requests handled afterwards.
 */
#include "tests/support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace kp::test {

namespace {

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would end the test program.
    ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(std::string rootFolder) : root(std::move(rootFolder)) {
  listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  // Set only once listening has succeeded, so a port above 0 is what IsRunning goes by.
  port = ntohs(address.sin_port);
  acceptor = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  {
    std::lock_guard lock(mutex);
    isStopping = true;
  }
  released.notify_all();
  // The acceptor is joined first, so workers can no longer grow while it is walked. The mutex is
  // not held here, because the threads need it to see isStopping and finish.
  if (acceptor.joinable()) acceptor.join();
  for (auto& w : workers) w.join();
  if (listener >= 0) ::close(listener);
}

std::string ScriptedHttpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }
std::string ScriptedHttpServer::Url(const std::string& path) const { return BaseUrl() + path; }

void ScriptedHttpServer::Set(const std::string& path, Script script) {
  std::lock_guard lock(mutex);
  scripts[path] = std::move(script);
}

void ScriptedHttpServer::Release(const std::string& path) {
  {
    std::lock_guard lock(mutex);
    // The mark stays set, so a request that reaches its hold point later does not wait.
    releasedPaths[path] = true;
  }
  released.notify_all();
}

void ScriptedHttpServer::Release() {
  {
    std::lock_guard lock(mutex);
    isReleased = true;
  }
  released.notify_all();
}

int ScriptedHttpServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex);
  auto it = requests.find(path);
  return it == requests.end() ? 0 : it->second;
}

std::string ScriptedHttpServer::LastRange(const std::string& path) const {
  std::lock_guard lock(mutex);
  auto it = ranges.find(path);
  return it == ranges.end() ? "" : it->second;
}

void ScriptedHttpServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (isStopping) return;
    }
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard lock(mutex);
    workers.emplace_back([this, client] { Handle(client); });
  }
}

void ScriptedHttpServer::Handle(int client) {
  std::string request;
  char chunk[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) break;
    ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    request.append(chunk, static_cast<size_t>(n));
  }
  std::istringstream lines(request);
  std::string method, path, version, line;
  lines >> method >> path >> version;
  // Stays -1 when no range is asked for.
  int64_t rangeStart = -1;
  std::string rangeText;
  while (std::getline(lines, line)) {
    // getline splits at the line feed and leaves the carriage return, which would otherwise end up
    // in the text LastRange returns.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Range: bytes=", 0) == 0 || line.rfind("range: bytes=", 0) == 0) {
      rangeText = line.substr(13);
      // Reads up to the dash and ignores any end position: "100-199" gives 100, and the answer
      // runs to the end of the body.
      rangeStart = std::stoll(rangeText);
    }
  }
  Script script;
  {
    std::lock_guard lock(mutex);
    // Recorded before anything is sent, so a test can see a request while its response is still
    // held.
    ++requests[path];
    ranges[path] = rangeText;
    auto it = scripts.find(path);
    if (it != scripts.end())
      script = it->second;
    else
      script.isBodyFromFile = true;
  }
  if (script.isBodyFromFile) {
    std::ifstream in(root + path, std::ios::binary);
    if (root.empty() || !in) {
      // Replaces the script's own status, which also keeps the range step below from running, as
      // that needs a 200.
      script.status = 404;
      script.body = "not found";
    } else {
      std::ostringstream s;
      s << in.rdbuf();
      script.body = s.str();
    }
  }
  int status = script.status;
  std::string body = script.body;
  std::string extra;
  // A range from 0 gets the plain 200 answer. For a 1000-byte body, a start of 400 gives 206 with
  // "bytes 400-999/1000" and 600 bytes, while a start of 1000 gives 416 with no body.
  if (status == 200 && rangeStart > 0 && !script.isRangeIgnored) {
    if (rangeStart >= static_cast<int64_t>(body.size())) {
      status = 416;
      body.clear();
    } else {
      extra = "Content-Range: bytes " + std::to_string(rangeStart) + "-" + std::to_string(body.size() - 1) + "/" +
              std::to_string(body.size()) + "\r\n";
      body = body.substr(static_cast<size_t>(rangeStart));
      status = 206;
    }
  }
  // The length announced is that of the full remaining body, even if cutAfter stops short of it;
  // that is how the client can tell the body broke off.
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                     "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra +
                     "Connection: close\r\n\r\n";
  bool isOk = SendAll(client, head.data(), head.size());
  size_t sent = 0;
  // The limit is a total counted from the start of this response's body, after any range was
  // applied, and a negative one means all of it. A limit at or below what has gone out sends
  // nothing.
  auto sendUpTo = [&](int64_t limit) {
    size_t until = limit < 0 ? body.size() : std::min(body.size(), static_cast<size_t>(limit));
    if (isOk && until > sent) isOk = SendAll(client, body.data() + sent, until - sent);
    sent = std::max(sent, until);
  };
  if (script.holdAfter >= 0) {
    sendUpTo(script.holdAfter);
    std::unique_lock lock(mutex);
    // The wait gives up the mutex while it sleeps, so Release, the destructor and other workers
    // can take it.
    released.wait(lock, [this, &path] { return isReleased || releasedPaths[path] || isStopping; });
  }
  if (script.trickleAfter >= 0) {
    sendUpTo(script.trickleAfter);
    // Until the client gives up or the server stops.
    while (isOk && sent < body.size()) {
      {
        std::unique_lock lock(mutex);
        // Returns true only when stopping; a Release wakes the wait but does not shorten the
        // pause.
        if (released.wait_for(lock, std::chrono::milliseconds(script.trickleMilliseconds),
                              [this] { return isStopping; }))
          break;
      }
      // At least one byte a turn, so a trickleBytes of 0 still moves the loop towards its end.
      sendUpTo(static_cast<int64_t>(sent) + std::max<int64_t>(1, script.trickleBytes));
    }
  }
  sendUpTo(script.cutAfter);
  ::shutdown(client, SHUT_RDWR);
  ::close(client);
}

}  // namespace kp::test
