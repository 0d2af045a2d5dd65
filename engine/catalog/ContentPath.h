// Paths that come from content (bundle entries, catalogue fields): relative, inside their folder.
#pragma once
#include <string>
#include <string_view>

namespace kp {

// True when path names something inside a folder: not empty, not absolute, no ".." part, no
// backslash or control character. normalized (when given) drops "." parts, doubled and trailing
// slashes. problem (when given) says what is wrong.
bool IsSafeRelativePath(std::string_view path, std::string* normalized = nullptr, std::string* problem = nullptr);

}  // namespace kp
