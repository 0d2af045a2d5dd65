// Command-line options: each module declares the flags it reads, with their help text, in its own
// registration function; the host parses the command line against every declaration and hands the
// values to the modules through their ModuleContext.
#pragma once
#include <charconv>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/StdCharConv.h"

namespace kp {

// One flag. `flag` is the name on the command line ("--size"); `valueName` names its value in the
// usage text ("WxH"), empty for a switch; `help` is its one-line meaning (--help and the README's
// table); `check`, when set, refuses a bad value with the reason (the parser adds the flag's name).
// A list flag takes every following argument up to the next flag ("--check A B"; valueName "FILE..."),
// kept one a line; a command flag runs a tool in place of the app, headless (--schema, --check).
struct OptionSpec {
  std::string flag;
  std::string valueName;
  std::string help;
  std::function<bool(std::string_view value, std::string& error)> check;
  bool isList = false;
  bool isCommand = false;
};

// The declarations of the process, in registration order. Adding a flag again replaces it, so
// registration may run more than once (every test boots a host).
class OptionRegistry {
 public:
  static OptionRegistry& Get();
  void Add(OptionSpec declaration);
  const OptionSpec* Find(std::string_view flag) const;
  const std::vector<OptionSpec>& All() const { return declarations; }
  // "usage: PROGRAM [--flag VALUE] ..." wrapped to the terminal's usual width.
  std::string Usage(std::string_view program) const;
  // The usage and one line per flag with its meaning.
  std::string Help(std::string_view program) const;

 private:
  std::vector<OptionSpec> declarations;
};

// The values given for one process (or one test): flag -> text ("" for a switch). A flag given
// twice keeps its last value.
class Options {
 public:
  void Set(std::string_view flag, std::string value = {});
  bool Has(std::string_view flag) const { return Find(flag) != nullptr; }
  std::string Text(std::string_view flag, std::string fallback = {}) const;
  // A list flag's values (a plain flag's one value).
  std::vector<std::string> List(std::string_view flag) const;
  // The value read as a number; fallback when the flag is absent or (never after a checked parse)
  // not a number.
  template <class T>
  T Number(std::string_view flag, T fallback) const {
    const std::string* text = Find(flag);
    if (!text) return fallback;
    T value{};
    auto [end, ec] = FromChars(text->data(), text->data() + text->size(), value);
    return ec == std::errc() && end == text->data() + text->size() ? value : fallback;
  }

 private:
  const std::string* Find(std::string_view flag) const;
  std::vector<std::pair<std::string, std::string>> values;
};

enum class ParseOutcome { Ok, Help, Error };
// Reads argv[1..] against the declarations: Help for -h/--help, Error with a message naming the flag
// for an unknown flag, a missing value or a value its check refuses.
ParseOutcome ParseOptions(int argc, const char* const* argv, const OptionRegistry& registry, Options& options,
                          std::string& error);

// Checks for common kinds of values, for OptionSpec::check.
bool CheckNonNegativeNumber(std::string_view value, std::string& error);  // finite, >= 0
bool CheckInteger(std::string_view value, std::string& error);            // 0 to 2^64 - 1
// A whole number from `least` to 2^31 - 1 (what an int holds).
std::function<bool(std::string_view, std::string&)> CheckCountFrom(int least);

}  // namespace kp
