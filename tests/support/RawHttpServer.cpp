/*
 * Serves one body over plain sockets from a single background thread, promising the whole length
 * in the header but stopping at a set byte. The constructor binds and starts the thread, which
 * polls for connections and answers them one after another, or in the silent mode just holds them
 * open. The destructor raises a flag that the loops watch, then joins.
 */
#include "tests/support/RawHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace kp::test {

RawHttpServer::RawHttpServer(Mode m, std::string b, size_t cut) : mode(m), body(std::move(b)), cutAfter(cut) {
  listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return;
  int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // The port is left at 0, so the system picks a free one; getsockname then reads it back for Url.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener);
    listener = -1;
    return;
  }
  port = ntohs(address.sin_port);
  thread = std::thread([this] { Serve(); });
}

RawHttpServer::~RawHttpServer() {
  isStopping = true;
  // The listener is closed after the join, since the thread still polls it until then.
  if (thread.joinable()) thread.join();
  if (listener >= 0) close(listener);
}

std::string RawHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
}

void RawHttpServer::Serve() {
  std::vector<int> held;  // Silent mode keeps its connections open until the end
  while (!isStopping) {
    pollfd p{listener, POLLIN, 0};
    // The 20 ms limit lets the loop notice isStopping even when no client comes.
    if (poll(&p, 1, 20) <= 0) continue;
    int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ++connections;
    if (mode == Mode::Silent) {
      held.push_back(client);
      continue;
    }
    Answer(client);
    close(client);
  }
  for (int c : held) close(c);
}

void RawHttpServer::Answer(int client) {
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) return;
    ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<size_t>(n));
  }
  size_t start = 0;
  size_t range = request.find("Range: bytes=");
  // The prefix is 13 characters long, and the number ends at the dash: "Range: bytes=400-" gives
  // 400.
  if (range != std::string::npos) start = std::stoul(request.substr(range + 13));
  if (start > body.size()) start = body.size();
  // With a 1000-byte body and start 400 this says "bytes 400-999/1000", and the Content-Length
  // below is 600.
  std::string head = start > 0 ? "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + std::to_string(start) + "-" +
                                     std::to_string(body.size() - 1) + "/" + std::to_string(body.size()) + "\r\n"
                               : "HTTP/1.1 200 OK\r\n";
  head += "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nConnection: close\r\nContent-Length: " +
          std::to_string(body.size() - start) + "\r\n\r\n";
  send(client, head.data(), head.size(), MSG_NOSIGNAL);
  // The cut is a position in the full body, not a count from start: with cutAfter 500, a request
  // from 400 gets 100 bytes and one from 600 gets none.
  size_t end = std::min(body.size(), cutAfter);
  for (size_t pos = start; pos < end && !isStopping;) {
    ssize_t n = send(client, body.data() + pos, std::min<size_t>(end - pos, 16384), MSG_NOSIGNAL);
    if (n <= 0) break;
    pos += static_cast<size_t>(n);
  }
}

}  // namespace kp::test
