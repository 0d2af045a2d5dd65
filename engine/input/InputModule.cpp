#include "engine/input/InputModule.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Options.h"
#include "engine/input/PlatformEvents.h"
#include "engine/render/Screen.h"

namespace kp {
namespace {
InputModule* currentModule = nullptr;
}  // namespace

InputModule::InputModule(Engine& e, bool hasWindowSystem) : engine(e) {
  if (hasWindowSystem) platform = std::make_unique<PlatformEvents>();
  captureHook = [](const std::string& path) { Screen::RequestCapture(path); };
  player.onQuit = [this] { engine.Quit(); };
  player.onScreenshot = [this](const std::string& path) {
    if (captureHook) captureHook(path);
  };
  systemId = engine.AddSystem(FramePhase::Input, [this] { Frame(); });
  currentModule = this;
}

InputModule::~InputModule() {
  engine.RemoveSystem(systemId);
  if (currentModule == this) currentModule = nullptr;
}

InputModule* InputModule::Current() { return currentModule; }

bool InputModule::IsTouchSupported() const { return platform && platform->IsTouchSupported(); }

void InputModule::PlayScript(InputScript script) { player.Start(std::move(script)); }

void InputModule::Frame() {
  if (platform && platform->Pump(state)) engine.Quit();
  // The Input phase runs before the clocks advance: a command is due in the frame whose clock
  // reaches its time. The simulated clock's next value is known; the real one is taken as it stands.
  const EngineOptions& o = engine.Options();
  double now = engine.realTime + (o.isSimulatedClock ? o.fixedStep : 0.0);
  player.Update(now, state);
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
}

void InstallInput(ModuleContext& host) {
  const Options& o = host.GetOptions();
  auto module = std::make_unique<InputModule>(host.GetEngine(), !host.GetEngine().Options().isHeadless);
  if (std::string scriptFile = o.Text("--script"); !scriptFile.empty()) {
    InputScript script;
    std::string error;
    if (!InputScript::Load(scriptFile, script, error)) {
      host.Fail(error);
    } else {
      module->PlayScript(std::move(script));
    }
  }
  host.AddModule(std::move(module));
}

}  // namespace kp
