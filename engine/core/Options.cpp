/*
 * Turns the command line into checked text values and builds the usage and help text. Declarations
 * collect in one process-wide registry; the parser looks up each flag there, runs the
 * declaration's check on the value and stores the text in an Options object. A list is kept as one
 * newline-joined string and split again when read. Declarations must be in place before parsing,
 * since a flag not yet added is refused as unknown.
 */
#include "engine/core/Options.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kp {

OptionRegistry& OptionRegistry::Get() {
  static OptionRegistry registry;
  return registry;
}

void OptionRegistry::Add(OptionSpec declaration) {
  for (auto& s : declarations)
    if (s.flag == declaration.flag) {
      // Replacing in place keeps the flag's position in the usage and help text.
      s = std::move(declaration);
      return;
    }
  declarations.push_back(std::move(declaration));
}

const OptionSpec* OptionRegistry::Find(std::string_view flag) const {
  for (const auto& s : declarations)
    if (s.flag == flag) return &s;
  return nullptr;
}

std::string OptionRegistry::Usage(std::string_view program) const {
  std::string prefix = "usage: " + std::string(program);
  std::string out = prefix, line = prefix;
  for (const auto& s : declarations) {
    std::string item = " [" + s.flag + (s.valueName.empty() ? "" : " " + s.valueName) + "]";
    // line mirrors the current row, so its size tells when to wrap. With the 10-character prefix
    // "usage: app", a row at 90 and the 13-character item " [--size WxH]" would reach 103, so the
    // item starts a new row after 10 spaces and ends at 23.
    if (line.size() + item.size() > 100) {
      out += "\n" + std::string(prefix.size(), ' ');
      line = std::string(prefix.size(), ' ');
    }
    out += item;
    line += item;
  }
  return out;
}

std::string OptionRegistry::Help(std::string_view program) const {
  std::string out = Usage(program) + "\n\n";
  size_t width = 0;
  for (const auto& s : declarations)
    width = std::max(width, s.flag.size() + (s.valueName.empty() ? 0 : 1 + s.valueName.size()));
  // Names are padded by width - name.size(), which is unsigned, so width must cover the built-in
  // help entry even when every declared flag is shorter.
  width = std::max<size_t>(width, 10);  // "-h, --help"
  // One flag a line, its meaning wrapped at word boundaries into a column of its own.
  auto entry = [&](const std::string& name, std::string_view help) {
    std::string indent(2 + width + 2, ' ');
    std::string line = "  " + name + std::string(width - name.size() + 2, ' ');
    size_t column = line.size();
    bool isFirstWord = true;
    while (!help.empty()) {
      size_t space = help.find(' ');
      std::string_view word = help.substr(0, space);
      help = space == std::string_view::npos ? std::string_view() : help.substr(space + 1);
      // The first word of a row is placed even if it is too long, which avoids an empty row before
      // it.
      if (!isFirstWord && column + 1 + word.size() > 100) {
        out += line + "\n";
        line = indent;
        column = indent.size();
        isFirstWord = true;
      }
      if (!isFirstWord) line += ' ', ++column;
      line += word;
      column += word.size();
      isFirstWord = false;
    }
    out += line + "\n";
  };
  for (const auto& s : declarations) entry(s.flag + (s.valueName.empty() ? "" : " " + s.valueName), s.help);
  entry("-h, --help", "print this help and exit");
  return out;
}

void Options::Set(std::string_view flag, std::string value) {
  for (auto& [f, v] : values)
    if (f == flag) {
      v = std::move(value);
      return;
    }
  values.emplace_back(std::string(flag), std::move(value));
}

const std::string* Options::Find(std::string_view flag) const {
  for (const auto& [f, v] : values)
    if (f == flag) return &v;
  return nullptr;
}

std::string Options::Text(std::string_view flag, std::string fallback) const {
  if (const std::string* v = Find(flag)) return *v;
  return fallback;
}

// An absent flag gives an empty list, while a stored empty text gives one empty item.
std::vector<std::string> Options::List(std::string_view flag) const {
  std::vector<std::string> items;
  const std::string* v = Find(flag);
  if (!v) return items;
  size_t start = 0;
  while (true) {
    size_t end = v->find('\n', start);
    items.push_back(v->substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return items;
    start = end + 1;
  }
}

ParseOutcome ParseOptions(int argc, const char* const* argv, const OptionRegistry& registry, Options& options,
                          std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (flag == "-h" || flag == "--help") return ParseOutcome::Help;
    const OptionSpec* declaration = registry.Find(flag);
    if (!declaration) {
      error = "unknown flag '" + std::string(flag) + "'";
      return ParseOutcome::Error;
    }
    std::string value;
    if (declaration->isList) {
      // Values up to the next flag; one that starts with "-" can be given as "./-name".
      int first = i + 1;
      // For "--check A B" with the flag at index 1, first is 2 and the loop leaves i at 3 with A
      // and B joined; the outer loop then moves on to 4. If i is still below first, no value
      // followed.
      while (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("-")) {
        std::string_view item = argv[++i];
        std::string reason;
        if (declaration->check && !declaration->check(item, reason)) {
          error = std::string(flag) + ": " + reason;
          return ParseOutcome::Error;
        }
        value += (i > first ? "\n" : "") + std::string(item);
      }
      if (i < first) {
        error = std::string(flag) + ": needs at least one value (" + declaration->valueName + ")";
        return ParseOutcome::Error;
      }
      options.Set(flag, std::move(value));
      continue;
    }
    if (!declaration->valueName.empty()) {
      if (i + 1 >= argc) {
        error = std::string(flag) + ": needs a value (" + declaration->valueName + ")";
        return ParseOutcome::Error;
      }
      // The next argument is taken as it stands, even when it begins with "-", so a negative
      // number reaches the check.
      value = argv[++i];
    }
    std::string reason;
    // A switch arrives here with an empty value, so a check set on it sees empty text.
    if (declaration->check && !declaration->check(value, reason)) {
      error = std::string(flag) + ": " + reason;
      return ParseOutcome::Error;
    }
    options.Set(flag, std::move(value));
  }
  return ParseOutcome::Ok;
}

bool CheckNonNegativeNumber(std::string_view value, std::string& error) {
  double number = 0;
  auto [end, ec] = FromChars(value.data(), value.data() + value.size(), number);
  // The end test refuses trailing text such as "3x", and isfinite is needed because a NaN is not
  // below 0 and would pass the last test.
  if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(number) || number < 0) {
    error = "expected a finite number of 0 or more, got '" + std::string(value) + "'";
    return false;
  }
  return true;
}

bool CheckInteger(std::string_view value, std::string& error) {
  uint64_t number = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  // Digits that overflow get the range message; "-1" and empty text fail below, as from_chars
  // reads no minus sign into an unsigned type.
  if (ec == std::errc::result_out_of_range) {
    error = "expected a whole number from 0 to 18446744073709551615, got '" + std::string(value) + "'";
    return false;
  }
  if (ec != std::errc() || end != value.data() + value.size()) {
    error = "not a whole number: '" + std::string(value) + "'";
    return false;
  }
  return true;
}

std::function<bool(std::string_view, std::string&)> CheckCountFrom(int least) {
  return [least](std::string_view value, std::string& error) {
    // Parsing into 64 bits lets 2147483648 be read and then refused by the limit; still larger
    // numbers fail through ec.
    int64_t number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end != value.data() + value.size() || number < least ||
        number > std::numeric_limits<int>::max()) {
      error = "expected a whole number from " + std::to_string(least) + " to " +
              std::to_string(std::numeric_limits<int>::max()) + ", got '" + std::string(value) + "'";
      return false;
    }
    return true;
  };
}

}  // namespace kp
