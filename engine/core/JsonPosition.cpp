#include "engine/core/JsonPosition.h"

#include <nlohmann/json.hpp>

namespace kp {

TextPosition PositionOfOffset(std::string_view text, size_t offset) {
  TextPosition p{1, 1};
  for (size_t i = 0; i < text.size() && i < offset; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++p.column;  // UTF-8 continuation bytes belong to the character before
    }
  }
  return p;
}

namespace {

// One step of a path: an object key, or a list index.
struct Step {
  std::string key;
  size_t index = 0;
  bool isIndex = false;
};

// Walks root to find node by address; steps hold the path on success.
bool FindPath(const nlohmann::json& at, const nlohmann::json* node, std::vector<Step>& steps, int depth) {
  if (&at == node) return true;
  if (depth > 300) return false;
  if (at.is_object()) {
    for (auto it = at.begin(); it != at.end(); ++it) {
      steps.push_back({it.key(), 0, false});
      if (FindPath(it.value(), node, steps, depth + 1)) return true;
      steps.pop_back();
    }
  } else if (at.is_array()) {
    for (size_t i = 0; i < at.size(); ++i) {
      steps.push_back({{}, i, true});
      if (FindPath(at[i], node, steps, depth + 1)) return true;
      steps.pop_back();
    }
  }
  return false;
}

// A forgiving reader over text already known to parse: skips values, reads keys.
class Scanner {
 public:
  explicit Scanner(std::string_view t) : text(t) {}
  size_t at = 0;

  void Space() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  }
  bool Is(char ch) {
    Space();
    return at < text.size() && text[at] == ch;
  }
  // Reads a string token (at its opening quote) and decodes it.
  bool String(std::string& out) {
    size_t start = at;
    if (!SkipString()) return false;
    try {
      out = nlohmann::json::parse(text.substr(start, at - start)).get<std::string>();
    } catch (const nlohmann::json::exception&) {
      return false;
    }
    return true;
  }
  bool SkipString() {
    if (at >= text.size() || text[at] != '"') return false;
    for (++at; at < text.size(); ++at) {
      if (text[at] == '\\')
        ++at;
      else if (text[at] == '"') {
        ++at;
        return true;
      }
    }
    return false;
  }
  bool SkipValue() {
    Space();
    if (at >= text.size()) return false;
    if (text[at] == '"') return SkipString();
    if (text[at] == '{' || text[at] == '[') {
      int depth = 0;
      while (at < text.size()) {
        char ch = text[at];
        if (ch == '"') {
          if (!SkipString()) return false;
          continue;
        }
        if (ch == '{' || ch == '[')
          ++depth;
        else if (ch == '}' || ch == ']') {
          if (--depth == 0) {
            ++at;
            return true;
          }
        }
        ++at;
      }
      return false;
    }
    while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' && text[at] != ' ' &&
           text[at] != '\n' && text[at] != '\r' && text[at] != '\t')
      ++at;
    return true;
  }

 private:
  std::string_view text;
};

// Offset of the step's key (members) or value (items) inside the value the scanner stands at, leaving
// the scanner at the value. npos when the text does not hold it.
size_t Enter(Scanner& s, const Step& step) {
  if (step.isIndex) {
    if (!s.Is('[')) return std::string::npos;
    ++s.at;
    for (size_t i = 0; i < step.index; ++i) {
      if (!s.SkipValue() || !s.Is(',')) return std::string::npos;
      ++s.at;
    }
    s.Space();
    return s.at;
  }
  if (!s.Is('{')) return std::string::npos;
  ++s.at;
  size_t foundKey = std::string::npos, foundValue = 0;
  while (s.Is('"')) {
    size_t keyAt = s.at;
    std::string key;
    if (!s.String(key) || !s.Is(':')) return std::string::npos;
    ++s.at;
    s.Space();
    if (key == step.key) foundKey = keyAt, foundValue = s.at;  // of repeated keys the last is kept
    if (!s.SkipValue()) return std::string::npos;
    if (!s.Is(',')) break;
    ++s.at;
  }
  if (foundKey != std::string::npos) s.at = foundValue;
  return foundKey;
}

}  // namespace

TextPosition PositionOfValue(std::string_view text, const nlohmann::json& root, const nlohmann::json* node,
                             const std::vector<std::string>& prefix) {
  std::vector<Step> steps;
  if (!node || !FindPath(root, node, steps, 0)) return {};
  std::vector<Step> all;
  for (const std::string& p : prefix) {
    bool isIndex = !p.empty() && p.find_first_not_of("0123456789") == std::string::npos;
    all.push_back({p, isIndex ? std::stoul(p) : 0, isIndex});
  }
  all.insert(all.end(), steps.begin(), steps.end());
  Scanner s(text);
  s.Space();
  size_t offset = s.at;
  for (const Step& step : all) {
    offset = Enter(s, step);
    if (offset == std::string::npos) return {};
  }
  return PositionOfOffset(text, offset);
}

}  // namespace kp
