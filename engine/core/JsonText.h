// Reading JSON text with the position of any fault: the one parser entry of the engine and its tools
// (scene and asset files, the content catalogue), in a library of its own so the packer links it too.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kp {

// Lists and objects nested deeper than this are refused as they are read (building and messages
// walk values recursively).
inline constexpr int kMaxJsonDepth = 256;
// Parses JSON text, refusing nesting deeper than maxDepth; the message names the file, line and column.
bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error,
               int maxDepth = kMaxJsonDepth);

// A parsed document held behind a pointer, for code that hands documents on (to SceneFile::Build,
// to a prefab) without reading them itself: it compiles against the JSON library's forward
// declarations only.
class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  // ParseJson's reading and messages; on failure the document is left as it was.
  bool Parse(const std::string& text, const std::string& file, std::string& error, int maxDepth = kMaxJsonDepth);
  const nlohmann::json& Value() const { return *value; }
  // The value at a JSON pointer ("/objects/0/name", "" the whole document), or null when there is
  // none or the pointer is malformed.
  const nlohmann::json* Find(std::string_view pointer) const;
  // Moves the value into target (a prefab's root, say); the document is null afterwards.
  void MoveTo(nlohmann::json& target);

 private:
  std::unique_ptr<nlohmann::json> value;
};

// text as a JSON string literal, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string JsonQuote(std::string_view text);
// True when text is JSON ParseJson would read; error as ParseJson's.
bool CheckJson(const std::string& text, const std::string& file, std::string& error, int maxDepth = kMaxJsonDepth);

}  // namespace kp
