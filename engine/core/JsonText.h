// Reading JSON text with the position of any fault: the one parser entry of the engine and its tools
// (scene and asset files, the content catalogue), in a library of its own so the packer links it too.
#pragma once
#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kp {

// Lists and objects nested deeper than this are refused as they are read (building and messages
// walk values recursively).
inline constexpr int kMaxJsonDepth = 256;
// Parses JSON text, refusing nesting deeper than maxDepth; the message names the file, line and column.
bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error,
               int maxDepth = kMaxJsonDepth);

}  // namespace kp
