// Scripted input for tests and headless runs (--script FILE): one command a line,
//   T tap X Y | T press X Y | T move X Y | T release X Y | T click2 X Y | T key NAME
//   T screenshot FILE.png | T quit
// where T is seconds of the engine's real clock since start and X Y are screen pixels from the
// top left. Blank lines and lines starting with '#' are skipped. Times never go backwards.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace kp {

class InputState;

struct ScriptCommand {
  enum class Kind { Tap, Press, Move, Release, Click2, Key, Screenshot, Quit };
  double time = 0;
  Kind kind = Kind::Tap;
  Vec2 position;  // pointer commands
  Key key = Key::Space;
  std::string path;  // screenshot
  int line = 0;
};

struct InputScript {
  std::vector<ScriptCommand> commands;

  // Scripts are small hand-written files: anything larger, or with a longer line, is refused.
  static constexpr size_t kMaxBytes = 4 << 20;
  static constexpr size_t kMaxLineBytes = 1024;
  // False with error set to "FILE:LINE: what was wrong" at the first bad line.
  static bool Parse(std::string_view text, std::string_view fileName, InputScript& out, std::string& error);
  // Reads and parses a file; "FILE: cannot read the input script" when it cannot be read, and a
  // refusal naming the limit for a file above kMaxBytes (reading stops there: /dev/zero ends).
  static bool Load(const std::string& path, InputScript& out, std::string& error);
};

// Plays a script against the input state as the clock passes each command's time.
class ScriptPlayer {
 public:
  std::function<void(const std::string& path)> onScreenshot;
  std::function<void()> onQuit;

  void Start(InputScript script);
  // Fires every command due at clock value now (seconds), in file order.
  void Update(double now, InputState& state);
  bool IsFinished() const { return next >= script.commands.size(); }

 private:
  InputScript script;
  size_t next = 0;
};

}  // namespace kp
