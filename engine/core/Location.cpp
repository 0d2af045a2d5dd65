/*
 * Sorts a location by its prefix into web URL, file URL or absolute path, and words a problem for
 * anything else. Web URLs are kept as given once a host is seen, while the path of a file URL is
 * also decoded. The result is meaningful only when the call returns true.
 */
#include "engine/core/Location.h"

namespace kp {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must exist: "%4" at the end is refused, while "%41" gives 4 * 16 + 1 = 65, 'A'.
    if (i + 2 >= in.size()) return false;
    int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

}  // namespace

bool ParseLocation(const std::string& text, const char* noun, Location& out, std::string& problem) {
  out = {};
  auto refuse = [&](const std::string& why) {
    problem = std::string(noun) + " '" + text + "': " + why;
    return false;
  };
  if (text.empty()) {
    problem = std::string("the ") + noun + " is empty";
    return false;
  }
  if (text.starts_with("http://") || text.starts_with("https://")) {
    size_t hostStart = text.find("://") + 3;
    if (hostStart >= text.size() || text[hostStart] == '/') return refuse("has no host name");
    out.isWeb = true;
    out.url = text;
    return true;
  }
  if (text.starts_with("file://")) {
    std::string rest = text.substr(7);
    // Erases nine characters, not ten, so "localhost/p" keeps its slash as "/p".
    if (rest.starts_with("localhost/")) rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/') return refuse("a file URL names no absolute path (file:///... expected)");
    if (!PercentDecode(rest, out.path)) return refuse("has a broken %-escape");
    out.url = "file://" + rest;
    return true;
  }
  if (text[0] == '/') {
    out.path = text;
    return true;
  }
  size_t colon = text.find(':');
  size_t slash = text.find('/');
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash))
    return refuse("uses an unsupported scheme (http, https or file expected)");
  return refuse("is not absolute");
}

}  // namespace kp
