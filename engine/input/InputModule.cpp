/*
 * The module's frame step gathers input from the window system, a running script and the random
 * player into one InputState queue, applies that queue, then hands the resulting touches to the
 * event system. The order matters: whatever is queued before BeginFrame can take effect in the
 * same frame, and the event system reads the touches BeginFrame has just reported. A second step
 * at the end of the frame handles quitting while random gestures are played. InstallInput builds
 * the module from the command line options and gives it to the host.
 */
#include "engine/input/InputModule.h"

#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"
#include "engine/core/SceneManager.h"
#include "engine/input/PlatformEvents.h"
#include "engine/render/Screen.h"

namespace kp {
namespace {
// Set by the constructor of the newest module, and cleared by a destructor only while it still
// points at that module.
InputModule* currentModule = nullptr;
}  // namespace

InputModule::InputModule(Engine& e, bool hasWindowSystem) : engine(e) {
  if (hasWindowSystem) platform = std::make_unique<PlatformEvents>();
  captureHook = [](const std::string& path) { Screen::RequestCapture(path); };
  player.onQuit = [this] { engine.Quit(); };
  player.onScreenshot = [this](const std::string& path) {
    // The hook is looked up when the command fires, so replacing captureHook after construction
    // affects a script that is already playing.
    if (captureHook) captureHook(path);
  };
  // The callback captures this, so the id is kept for the destructor to remove the system before
  // the module is gone.
  systemId = engine.AddSystem(FramePhase::Input, [this] { Frame(); });
  currentModule = this;
}

InputModule::~InputModule() {
  engine.RemoveSystem(systemId);
  if (monkeySystemId >= 0) engine.RemoveSystem(monkeySystemId);
  if (currentModule == this) currentModule = nullptr;
}

InputModule* InputModule::Current() { return currentModule; }

bool InputModule::IsTouchSupported() const { return platform && platform->IsTouchSupported(); }

void InputModule::PlayScript(InputScript script) { player.Start(std::move(script)); }

void InputModule::PlayMonkey(int eventCount, uint64_t seed) {
  monkey = std::make_unique<MonkeyPlayer>(eventCount, seed);
  // The system is added once. A second call replaces the player and its seed, but keeps the same
  // end-of-frame callback.
  if (monkeySystemId < 0) monkeySystemId = engine.AddSystem(FramePhase::EndOfFrame, [this] { MonkeyEndOfFrame(); });
  Log::Info("Monkey: " + std::to_string(eventCount) + " random events, seed " + std::to_string(seed));
}

void InputModule::MonkeyEndOfFrame() {
  if (!monkey) return;
  if (monkey->IsFinished()) {
    // The summary is logged together with the quit request; a frame that finds the request already
    // made does neither again.
    if (!engine.IsQuitRequested()) {
      Log::Info(monkey->Summary());
      engine.Quit();
    }
    return;
  }
  if (engine.IsQuitRequested()) {
    // The monkey found a way out (a quit button); the run goes on from the start.
    engine.CancelQuit();
    Log::Info("Monkey: the app asked to quit; starting again from the first scene");
    engine.Scenes().LoadScene(0);
  }
}

void InputModule::Frame() {
  if (platform && platform->Pump(state)) engine.Quit();
  // The Input phase runs before the clocks advance: a command is due in the frame whose clock
  // reaches its time. The simulated clock's next value is known; the real one is taken as it stands.
  const EngineOptions& o = engine.Options();
  // With a simulated clock at 0.48 s and a fixed step of 0.02 s, now is 0.50, so a command timed
  // 0.5 fires in this frame and not in the next.
  double now = engine.realTime + (o.isSimulatedClock ? o.fixedStep : 0.0);
  player.Update(now, state);
  if (monkey) {
    // The frame that just ended, measured as the frame statistics measure it (its work).
    if (engine.frameCount > 0)
      monkey->NoteFrame(engine.LastFrameSeconds() * 1000.0, static_cast<int64_t>(engine.frameCount));
    monkey->Update(now, {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}, state);
  }
  // Runs after every source has queued its events; anything queued later waits for the next frame.
  state.BeginFrame();
  events.Process(state.Touches());
}

void RegisterInputOptions(OptionRegistry& r) {
  r.Add({"--script", "FILE",
         "scripted input, one command a line: T tap X Y, T press X Y, T move X Y, T release X Y, T key space, "
         "T click2 X Y, T screenshot FILE.png, T quit (T in seconds since start, X Y in screen pixels from the top "
         "left); a malformed line stops the app with its line number; at most 4 MiB, lines of at most 1024 "
         "characters",
         nullptr});
  r.Add({"--monkey", "N",
         "play N random gestures (taps, drags, multi-finger touches, wheel turns, keys, pauses) seeded by "
         "--seed, then quit and log a summary; a quit the app asks for meanwhile starts it again",
         CheckCountFrom(1)});
}

void InstallInput(ModuleContext& host) {
  const Options& o = host.GetOptions();
  auto module = std::make_unique<InputModule>(host.GetEngine(), !host.GetEngine().Options().isHeadless);
  if (std::string scriptFile = o.Text("--script"); !scriptFile.empty()) {
    InputScript script;
    std::string error;
    if (!InputScript::Load(scriptFile, script, error)) {
      // A failed load leaves the module without a script, yet the function goes on, so --monkey is
      // still checked and the module is still added.
      host.Fail("--script: " + error);
    } else {
      module->PlayScript(std::move(script));
    }
  }
  if (o.Has("--monkey")) {
    int count = o.Number<int>("--monkey", 0);
    if (count <= 0) {  // the command line's check refuses these; options set in code may not
      host.Fail("--monkey: expected a whole number from 1 to " + std::to_string(std::numeric_limits<int>::max()) +
                ", got '" + o.Text("--monkey") + "'");
    } else {
      // Without --seed the run uses seed 1.
      module->PlayMonkey(count, o.Number<uint64_t>("--seed", 1));
    }
  }
  // Ownership passes to the host here, so all setup through the local pointer has to come before
  // this line.
  host.AddModule(std::move(module));
}

}  // namespace kp
