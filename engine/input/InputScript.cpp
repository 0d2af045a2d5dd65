/*
 * Script text becomes a list of timed commands, and the player turns those into queued input
 * events as the clock passes them. Load reads the file within a size limit and hands the text to
 * Parse, which splits each line into words, checks the time and the command name, and leaves the
 * arguments to ParseArguments. The first error discards all commands parsed so far, so a script is
 * accepted whole or not at all. ScriptPlayer walks the list with a single index, which works
 * because Parse refuses times that go backwards.
 */
#include "engine/input/InputScript.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/StdCharConv.h"
#include "engine/input/InputState.h"

namespace kp {
namespace {

// The whole word must be a number: "1.5" passes, "1.5s" fails because parsing stops before the
// end. The leading plus is removed because from_chars does not accept one, and the finite check
// turns away "inf" and "nan".
bool ParseNumber(std::string_view text, double& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [p, ec] = FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && std::isfinite(out);
}

// A word of the script in quotes, its control characters and stray bytes escaped: errors reach the
// terminal.
std::string Quoted(std::string_view word) { return "'" + Log::Printable(word) + "'"; }

// The words are views into line, so they are valid only while the script text lives. A carriage
// return counts as white space, so files with CRLF line ends parse the same way.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // White space at the end of a line leaves i equal to start, so no empty word is stored.
    // Callers rely on that when they look at the first character of a word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

struct CommandName {
  std::string_view name;
  ScriptCommand::Kind kind;
};
// Names are compared exactly, so "Tap" is an unknown command, while key names are accepted in
// either case.
constexpr CommandName kCommands[] = {{"tap", ScriptCommand::Kind::Tap},
                                     {"press", ScriptCommand::Kind::Press},
                                     {"move", ScriptCommand::Kind::Move},
                                     {"release", ScriptCommand::Kind::Release},
                                     {"click2", ScriptCommand::Kind::Click2},
                                     {"key", ScriptCommand::Kind::Key},
                                     {"screenshot", ScriptCommand::Kind::Screenshot},
                                     {"quit", ScriptCommand::Kind::Quit}};

// Reads the arguments of one command; returns an error text without the FILE:LINE prefix.
std::string ParseArguments(std::string_view name, const std::vector<std::string_view>& words, ScriptCommand& c) {
  const auto& q = Quoted;
  std::string cmd = q(name);
  // Words 0 and 1 are the time and the command. The caller must have checked that both exist, or
  // this unsigned subtraction would wrap around.
  size_t argc = words.size() - 2;
  auto extra = [&](size_t expected, std::string_view what) -> std::string {
    // Names the first surplus word: for "1 tap 10 20 30" expected is 2, so words[4], the "30", is
    // quoted.
    return cmd + " takes " + std::string(what) + " only, got " + q(words[2 + expected]);
  };
  switch (c.kind) {
    case ScriptCommand::Kind::Tap:
    case ScriptCommand::Kind::Press:
    case ScriptCommand::Kind::Move:
    case ScriptCommand::Kind::Release:
    case ScriptCommand::Kind::Click2: {
      if (argc < 2) return cmd + " needs X and Y";
      if (argc > 2) return extra(2, "X and Y");
      double x = 0, y = 0;
      // Fractions and negative values pass; positions are not compared with the screen size.
      if (!ParseNumber(words[2], x)) return cmd + ": X is not a number: " + q(words[2]);
      if (!ParseNumber(words[3], y)) return cmd + ": Y is not a number: " + q(words[3]);
      c.position = {static_cast<float>(x), static_cast<float>(y)};
      return {};
    }
    case ScriptCommand::Kind::Key: {
      if (argc < 1) return cmd + " needs a key name";
      if (argc > 1) return extra(1, "one key name");
      std::string lower(words[2]);
      // The cast to unsigned char is needed because tolower is undefined for negative char values,
      // which bytes above 127 can give.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      auto key = KeyFromName(lower);
      if (!key) return "unknown key " + q(words[2]);
      c.key = *key;
      return {};
    }
    case ScriptCommand::Kind::Screenshot: {
      if (argc < 1) return cmd + " needs a FILE.png";
      if (argc > 1) return extra(1, "one file");
      std::string_view path = words[2];
      // The minimum of 5 demands at least one character before the extension, so ".png" alone is
      // refused and "a.png" passes. The comparison is case-sensitive.
      if (path.size() < 5 || path.substr(path.size() - 4) != ".png")
        return cmd + " file must end in .png, got " + q(path);
      c.path = std::string(path);
      return {};
    }
    case ScriptCommand::Kind::Quit:
      if (argc > 0) return cmd + " takes nothing, got " + q(words[2]);
      return {};
  }
  return {};
}

}  // namespace

// Whatever out held before is dropped, and on failure it is left empty. Empty text is a valid
// script with no commands.
bool InputScript::Parse(std::string_view text, std::string_view fileName, InputScript& out, std::string& error) {
  out.commands.clear();
  int lineNumber = 0;
  std::string_view previousTime;
  double previous = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    auto fail = [&](const std::string& what) {
      error = std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + what;
      out.commands.clear();
      return false;
    };
    // Checked before splitting, and for comment lines too. The count is in bytes and includes a
    // trailing carriage return.
    if (line.size() > kMaxLineBytes)
      return fail("line is longer than " + std::to_string(kMaxLineBytes) + " characters");
    auto words = Split(line);
    // Skipped lines have already been counted, so line numbers in errors match the file.
    if (words.empty() || words[0].front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    ScriptCommand c;
    c.line = lineNumber;
    if (!ParseNumber(words[0], c.time)) return fail("expected a time in seconds, got " + Quoted(words[0]));
    if (c.time < 0) return fail("time must not be negative, got " + Quoted(words[0]));
    // Equal times are allowed and keep their file order. An empty previousTime marks the first
    // command, which has nothing to be compared with; the text is kept beside the number so that
    // the error shows the time as it was written.
    if (!previousTime.empty() && c.time < previous)
      return fail("time " + std::string(words[0]) + " is earlier than the previous command's " +
                  std::string(previousTime));
    if (words.size() < 2) return fail("missing a command after the time");
    const CommandName* found = nullptr;
    for (const auto& k : kCommands)
      if (k.name == words[1]) found = &k;
    if (!found)
      return fail("unknown command " + Quoted(words[1]) +
                  " (expected tap, press, move, release, click2, key, screenshot or quit)");
    c.kind = found->kind;
    if (std::string what = ParseArguments(found->name, words, c); !what.empty()) return fail(what);
    previous = c.time;
    previousTime = words[0];
    out.commands.push_back(std::move(c));
    if (end == text.size()) break;
  }
  return true;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot read the input script";
    return false;
  }
  std::string text;
  char chunk[1 << 16];
  // The last read usually comes up short and sets the fail bit, so the loop tests gcount instead
  // of the stream to keep that partial chunk. Reading goes on at exactly kMaxBytes, since only one
  // more byte shows that the file is too large; text never exceeds the limit by more than one
  // chunk of 64 KiB.
  while (text.size() <= InputScript::kMaxBytes && file.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<size_t>(file.gcount()));
  // Reaching the end of the file sets only the eof and fail bits, so the bad bit singles out a
  // real read error.
  if (file.bad()) {
    error = path + ": cannot read the input script";
    return false;
  }
  if (text.size() > InputScript::kMaxBytes) {
    error = path + ": the input script is larger than " + std::to_string(InputScript::kMaxBytes >> 20) + " MiB";
    return false;
  }
  return Parse(text, path, out, error);
}

// Replaces a script that is still playing. Commands whose time has already passed all fire at the
// next Update.
void ScriptPlayer::Start(InputScript s) {
  script = std::move(s);
  next = 0;
}

void ScriptPlayer::Update(double now, InputState& state) {
  using Kind = InputState::EventKind;
  auto queue = [&](Kind kind, int id, Vec2 position) {
    InputState::Event e;
    e.kind = kind;
    e.id = id;
    e.position = position;
    state.Queue(e);
  };
  // The clock adds up fixed steps, so a time such as 0.5 may come out a hair short of itself.
  constexpr double kSlack = 1e-6;
  // A loop, because a long frame can pass several commands: with times 1.0, 1.1 and 1.5, a jump to
  // 1.2 fires the first two.
  while (next < script.commands.size() && script.commands[next].time <= now + kSlack) {
    // Copied, with next already advanced, so that a callback which starts another script neither
    // invalidates c nor has its fresh index overwritten.
    const ScriptCommand c = script.commands[next++];
    switch (c.kind) {
      case ScriptCommand::Kind::Tap:
        queue(Kind::ButtonDown, 0, c.position);
        queue(Kind::ButtonUp, 0, c.position);  // waits a frame: one switch changes once a frame
        break;
      case ScriptCommand::Kind::Press: queue(Kind::ButtonDown, 0, c.position); break;
      case ScriptCommand::Kind::Move: queue(Kind::PointerMove, 0, c.position); break;
      case ScriptCommand::Kind::Release: queue(Kind::ButtonUp, 0, c.position); break;
      case ScriptCommand::Kind::Click2:
        // Button 1 moves the pointer and sets button flags but begins no touch, since only button
        // 0 drives the mouse finger. The release waits a frame, as for a tap.
        queue(Kind::ButtonDown, 1, c.position);
        queue(Kind::ButtonUp, 1, c.position);
        break;
      case ScriptCommand::Kind::Key:
        queue(Kind::KeyDown, static_cast<int>(c.key), {});
        queue(Kind::KeyUp, static_cast<int>(c.key), {});
        break;
      // Screenshot and quit call out at once instead of joining the queue. In "1 tap 5 5" followed
      // by "1 quit", the quit is requested before the tap's press has been applied.
      case ScriptCommand::Kind::Screenshot:
        if (onScreenshot) onScreenshot(c.path);
        break;
      case ScriptCommand::Kind::Quit:
        if (onQuit) onQuit();
        break;
    }
  }
}

}  // namespace kp
