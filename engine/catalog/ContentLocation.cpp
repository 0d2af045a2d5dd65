/*
 * Turns content locations into base URLs, builds the addresses of files under them, and picks the
 * default content and cache folders. NormalizeContentLocation yields a base without a trailing
 * slash, and JoinUrl and ResolveUrl both put their own slash after such a base. JoinUrl takes a
 * raw relative path and encodes it, while ResolveUrl takes a reference that is already in URL form
 * and escapes nothing. No state is kept here, but the defaults depend on the environment, the
 * working directory and the user id.
 */
#include "engine/catalog/ContentLocation.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Location.h"

#ifndef KP_DEMO_CONTENT_DIR
#define KP_DEMO_CONTENT_DIR "demo/content"
#endif

namespace kp {

namespace {

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes. A space (0x20)
// gives digits[2] and digits[0], thus "%20". '%' is escaped too, so the input must be raw text:
// "%20" would become "%2520".
std::string Encode(const std::string& path) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool isPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                   c == '.' || c == '~' || c == '/';
    if (isPlain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

}  // namespace

bool NormalizeContentLocation(const std::string& location, std::string& out, std::string& error) {
  Location where;
  if (!ParseLocation(location, "content location", where, error)) return false;
  // A plain path may hold any character (it is encoded here); a URL must be encoded already.
  std::string url = where.url.empty() ? FileUrlForPath(where.path) : where.url;
  auto refuse = [&](const std::string& why) {
    error = "content location '" + location + "': " + why;
    return false;
  };
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
      return refuse("contains a space or control character (percent-encode it)");
  if (url.find_first_of("?#") != std::string::npos) return refuse("a base URL cannot have a query or fragment");
  while (url.size() > 8 && url.back() == '/') url.pop_back();
  out = url;
  return true;
}

std::string JoinUrl(const std::string& base, const std::string& relative) { return base + "/" + Encode(relative); }

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  size_t colon = reference.find(':');
  // A colon marks a scheme only when it comes before any '/', '?' or '#': "a/b:c" stays a relative
  // path.
  if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(reference[0])) &&
      reference.find_first_of("/?#") > colon) {
    bool isScheme = true;
    for (size_t i = 0; i < colon; ++i) {
      unsigned char c = static_cast<unsigned char>(reference[i]);
      isScheme = isScheme && (std::isalnum(c) || c == '+' || c == '-' || c == '.');
    }
    if (isScheme) return reference;
  }
  // base = origin + path; file:// has an empty host, so its path starts right after the scheme.
  size_t hostStart = base.find("://");
  hostStart = hostStart == std::string::npos ? 0 : hostStart + 3;
  size_t pathStart = std::min(base.find('/', hostStart), base.size());
  std::string origin = base.substr(0, pathStart);
  size_t tailStart = reference.find_first_of("?#");
  std::string tail = tailStart == std::string::npos ? "" : reference.substr(tailStart);
  std::string path = reference.substr(0, tailStart);
  if (path.empty() || path.front() != '/') path = base.substr(pathStart) + "/" + path;
  std::vector<std::string> segments;
  bool isDirectory = path.back() == '/';
  for (size_t at = 0; at <= path.size();) {
    size_t end = std::min(path.find('/', at), path.size());
    std::string segment = path.substr(at, end - at);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      isDirectory = true;
    } else if (segment == ".") {
      isDirectory = true;
    } else if (!segment.empty()) {
      segments.push_back(segment);
      isDirectory = false;
    }
    at = end + 1;
  }
  // The loop clears the flag at each named segment and skips the empty one after a final slash, so
  // "a/" needs it set again here.
  if (path.back() == '/') isDirectory = true;
  std::string out = origin;
  for (const std::string& segment : segments) out += "/" + segment;
  if (segments.empty() || isDirectory) out += "/";
  return out + tail;
}

std::string FileUrlForPath(const std::string& absolutePath) { return "file://" + Encode(absolutePath); }

std::string DefaultContentLocation() {
  std::error_code ec;
  std::filesystem::path dir = std::filesystem::absolute(KP_DEMO_CONTENT_DIR, ec);
  return FileUrlForPath(dir.lexically_normal().string());
}

std::string DefaultCacheDir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kiteplay";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/kiteplay";
  // The user id in the name keeps users who share the temporary folder apart.
  return (std::filesystem::temp_directory_path() / ("kiteplay-cache-" + std::to_string(::getuid()))).string();
}

bool IsReservedInvalidHost(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  std::string lower;
  for (size_t i = 0; i < scheme; ++i) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  if (lower != "http" && lower != "https") return false;
  size_t start = scheme + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority[0] == '[') return false;  // an IPv6 literal
  std::string host = authority.substr(0, authority.find(':'));
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!host.empty() && host.back() == '.') host.pop_back();
  return host == "invalid" || (host.size() > 8 && host.compare(host.size() - 8, 8, ".invalid") == 0);
}

}  // namespace kp
