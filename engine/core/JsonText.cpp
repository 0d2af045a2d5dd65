#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonPosition.h"

namespace kp {

namespace {
// Builds the value as the parser reads it and stops at the first list or object nested deeper than
// limit (the JSON library copies, compares and prints values recursively), in the one pass.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
 public:
  DepthLimitedBuilder(nlohmann::json& out, int maxDepth) : json_sax_dom_parser(out, true), limit(maxDepth) {}
  bool start_object(std::size_t size) { return Open() && json_sax_dom_parser::start_object(size); }
  bool start_array(std::size_t size) { return Open() && json_sax_dom_parser::start_array(size); }
  bool end_object() { return Close() && json_sax_dom_parser::end_object(); }
  bool end_array() { return Close() && json_sax_dom_parser::end_array(); }
  bool IsTooDeep() const { return depth > limit; }
  size_t Opened() const { return opened; }

 private:
  bool Open() {
    ++opened;
    return ++depth <= limit;
  }
  bool Close() {
    --depth;
    return true;
  }
  int limit;
  int depth = 0;
  size_t opened = 0;  // lists and objects begun so far
};

// The offset of the n-th bracket that opens a list or object (1 is the first), or the text's end.
size_t OpeningBracket(const std::string& text, size_t n) {
  bool isInString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (isInString) {
      if (ch == '\\')
        ++i;
      else if (ch == '"')
        isInString = false;
    } else if (ch == '"') {
      isInString = true;
    } else if ((ch == '[' || ch == '{') && --n == 0) {
      return i;
    }
  }
  return text.size();
}
}  // namespace

bool ParseJson(const std::string& text, const std::string& file, nlohmann::json& out, std::string& error,
               int maxDepth) {
  try {
    nlohmann::json value;
    DepthLimitedBuilder builder(value, maxDepth);
    nlohmann::json::sax_parse(text, &builder);
    if (builder.IsTooDeep()) {
      error = file + ":" + PositionOfOffset(text, OpeningBracket(text, builder.Opened())).ToString() +
              ": nested more than " + std::to_string(maxDepth) + " levels deep";
      return false;
    }
    out = std::move(value);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // The library's reason without its own position prefix: "syntax error while parsing ...".
    std::string reason = e.what();
    size_t column = reason.find(", column ");
    size_t colon = column == std::string::npos ? std::string::npos : reason.find(": ", column);
    reason = colon == std::string::npos ? std::string() : ": " + reason.substr(colon + 2);
    error = file + ":" + PositionOfOffset(text, e.byte > 0 ? e.byte - 1 : 0).ToString() + ": not valid JSON" + reason;
  } catch (const nlohmann::json::exception& e) {
    // A number beyond a double's range and the like: the text is JSON, but not one we can hold.
    error = file + ": not valid JSON: " + e.what();
  }
  return false;
}

JsonDocument::JsonDocument() : value(std::make_unique<nlohmann::json>()) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Parse(const std::string& text, const std::string& file, std::string& error, int maxDepth) {
  return ParseJson(text, file, *value, error, maxDepth);
}

const nlohmann::json* JsonDocument::Find(std::string_view pointer) const {
  try {
    return &value->at(nlohmann::json::json_pointer(std::string(pointer)));
  } catch (const nlohmann::json::exception&) {
    return nullptr;  // nothing there, or not a pointer ("objects" without its slash, "~2")
  }
}

void JsonDocument::MoveTo(nlohmann::json& target) {
  target = std::move(*value);
  *value = nullptr;
}

std::string JsonQuote(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool CheckJson(const std::string& text, const std::string& file, std::string& error, int maxDepth) {
  nlohmann::json ignored;
  return ParseJson(text, file, ignored, error, maxDepth);
}

}  // namespace kp
