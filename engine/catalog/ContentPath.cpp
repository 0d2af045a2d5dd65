/*
 * Checks a path from content part by part and rebuilds it from the parts that count, stopping at
 * the first fault and writing normalized only on success.
 */
#include "engine/catalog/ContentPath.h"

#include <vector>

namespace kp {

bool IsSafeRelativePath(std::string_view path, std::string* normalized, std::string* problem) {
  auto fail = [&](const char* why) {
    if (problem) *problem = why;
    return false;
  };
  if (path.empty()) return fail("is empty");
  if (path.front() == '/') return fail("is an absolute path");
  for (char c : path) {
    if (c == '\\') return fail("contains a backslash");
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return fail("contains a control character");
  }
  std::string out;
  size_t start = 0;
  // "<=" allows one last, empty part after a trailing slash: "a//b/./c/" splits into a, "", b,
  // ".", c and "", and gives "a/b/c".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") return fail("goes up a folder (\"..\")");
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    start = end + 1;
  }
  if (out.empty()) return fail("names no file");
  if (normalized) *normalized = std::move(out);
  return true;
}

}  // namespace kp
