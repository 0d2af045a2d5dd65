// Where a parsed JSON value stands in its text, worked out only when a message needs it: a load
// that succeeds pays nothing for it. Lines and columns count from 1, columns in characters.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kp {

struct TextPosition {
  size_t line = 0;  // 0: unknown
  size_t column = 0;
  bool IsKnown() const { return line > 0; }
  std::string ToString() const { return std::to_string(line) + ":" + std::to_string(column); }
};

// The line and column of a byte offset in text.
TextPosition PositionOfOffset(std::string_view text, size_t offset);

// The position of node, a value inside root (found by address), in text (what root was parsed
// from). A member of an object is placed at its key, a list item at its first character; unknown
// when node is not inside root or text does not match it. prefix names where root itself sits in
// text (keys, and list indices as decimal strings), e.g. {"objects", "0"} for a wrapped prefab.
TextPosition PositionOfValue(std::string_view text, const nlohmann::json& root, const nlohmann::json* node,
                             const std::vector<std::string>& prefix = {});

}  // namespace kp
