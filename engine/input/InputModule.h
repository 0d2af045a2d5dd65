// The input module: in the Input phase it reads the window system's events (when a window
// exists), plays the --script input script, applies the frame's input state and runs the event
// system. Headless runs have no window system; their input comes from the script and tests.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/EngineModule.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputState.h"
#include "engine/input/Monkey.h"

namespace kp {

class Engine;
class ModuleContext;
class OptionRegistry;
class PlatformEvents;

class InputModule : public EngineModule {
 public:
  InputModule(Engine& engine, bool hasWindowSystem);
  ~InputModule() override;
  InputModule(const InputModule&) = delete;
  InputModule& operator=(const InputModule&) = delete;

  // The installed module, or null.
  static InputModule* Current();

  InputState& State() { return state; }
  EventSystem& Events() { return events; }
  bool IsTouchSupported() const;

  // Plays a script from now on; its times are read on the engine's real clock.
  void PlayScript(InputScript script);
  bool IsScriptFinished() const { return player.IsFinished(); }
  // Plays eventCount random gestures (--monkey): until they are played, a quit the app asks for
  // starts the app again from build index 0; then the app quits and logs the run's summary.
  void PlayMonkey(int eventCount, uint64_t seed);
  // Where the script's screenshot commands go (the screen's capture at first).
  std::function<void(const std::string& path)> captureHook;

 private:
  void Frame();
  void MonkeyEndOfFrame();

  Engine& engine;
  InputState state;
  EventSystem events;
  ScriptPlayer player;
  std::unique_ptr<MonkeyPlayer> monkey;
  int monkeySystemId = -1;
  std::unique_ptr<PlatformEvents> platform;
  int systemId = 0;
};

// Creates the module; a script that cannot be read or parsed fails the host with its message.
void InstallInput(ModuleContext& host);
// Declares --script, --monkey.
void RegisterInputOptions(OptionRegistry& registry);

}  // namespace kp
