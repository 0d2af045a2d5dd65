/*
 * Sorts a media location into network URL, file URL or absolute path and builds the string FFmpeg
 * opens, or explains the refusal in `problem`. Only file URLs are percent-decoded; plain paths and
 * http(s) URLs pass through as written.
 */
#include "engine/media/MediaLocation.h"

#include <cmath>
#include <cstdio>

namespace kp {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fails on a cut-off or non-hex escape: "%20" gives a space, while "%2" at the end or "%zz"
// returns false.
bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

}  // namespace

bool ParseMediaLocation(const std::string& location, MediaLocation& out, std::string& problem) {
  out = {};
  if (location.empty()) {
    problem = "no media location given";
    return false;
  }
  if (StartsWith(location, "http://") || StartsWith(location, "https://")) {
    size_t hostStart = location.find("://") + 3;
    if (hostStart >= location.size() || location[hostStart] == '/') {
      problem = "media URL \"" + location + "\" has no host";
      return false;
    }
    out.isNetwork = true;
    out.ffmpegUrl = location;
    return true;
  }
  std::string path;
  if (StartsWith(location, "file://")) {
    std::string rest = location.substr(7);
    // Drops 9 of the 10 matched characters, keeping the slash that starts the path.
    if (StartsWith(rest, "localhost/")) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') {
      problem = "file URL \"" + location + "\" names no absolute path";
      return false;
    }
    if (!PercentDecode(rest, path)) {
      problem = "file URL \"" + location + "\" has a broken %-escape";
      return false;
    }
  } else if (location[0] == '/') {
    path = location;
  } else {
    size_t colon = location.find(':');
    size_t slash = location.find('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
      problem = "media location \"" + location + "\" uses an unsupported scheme (http, https or file expected)";
    } else {
      problem = "media path \"" + location + "\" is not absolute";
    }
    return false;
  }
  // The explicit prefix stops FFmpeg from reading a colon inside the path as a protocol name.
  out.ffmpegUrl = "file:" + path;
  return true;
}

std::string FormatMinutesSeconds(double seconds) {
  if (!(seconds >= 0)) seconds = 0;  // also NaN
  // Keeps the cast to long long in range, infinity included.
  if (seconds > 1e15) seconds = 1e15;
  auto whole = static_cast<long long>(std::floor(seconds));
  char text[8];
  // Hours are dropped: 3725 seconds is 62 minutes and 5 seconds, shown as "02:05".
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>((whole / 60) % 60), static_cast<int>(whole % 60));
  return text;
}

}  // namespace kp
