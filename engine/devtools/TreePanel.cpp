/*
 * Shows the active scene's object tree in a scrolling text panel and can write that tree to a file
 * once. A system in the Input phase handles keys and timed refreshes; a second one in the Render
 * phase exists only when a dump file is given and removes itself after the dump. The text panel is
 * created on showing and destroyed on hiding, so code that uses it must first know that it is
 * shown.
 */
#include "engine/devtools/TreePanel.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/devtools/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/ui/TextPanel.h"

namespace kp {

namespace {
TreePanel* currentInspector = nullptr;
constexpr int kPassOrder = 999;  // above the user interface, below the frame statistics overlay
constexpr double kRefreshSeconds = 0.5;
}  // namespace

TreePanel::TreePanel(Engine& e, std::string file) : engine(e), dumpFile(std::move(file)) {
  inputId = engine.AddSystem(FramePhase::Input, [this] { Frame(); });
  if (!dumpFile.empty())
    // After the frame's starts and updates: the first frame of a loaded scene has then run.
    renderId = engine.AddSystem(FramePhase::Render, [this] {
      const Scene& scene = engine.Scenes().ActiveScene();
      // While the active scene has an empty path nothing is written, and the system stays
      // installed to try again next frame.
      if (scene.path.empty()) return;
      Dump(scene);
      engine.RemoveSystem(renderId);
      // Zero tells the destructor that this system is already gone.
      renderId = 0;
    });
  currentInspector = this;
}

TreePanel::~TreePanel() {
  engine.RemoveSystem(inputId);
  if (renderId) engine.RemoveSystem(renderId);
  // A panel built later may have taken over as the current one, and that one must stay.
  if (currentInspector == this) currentInspector = nullptr;
}

TreePanel* TreePanel::Current() { return currentInspector; }

bool TreePanel::IsShown() const { return panel && panel->IsShown(); }

void TreePanel::SetShown(bool isShown) {
  if (isShown == IsShown()) return;
  if (!isShown) {
    panel.reset();
    return;
  }
  panel = std::make_unique<TextPanel>(kPassOrder, TextPanel::Place::TopLeft, 0.6f, 0.9f);
  // Refresh writes into the panel, so it comes after the creation, and before the showing so that
  // the text is there from the start.
  Refresh();
  panel->SetShown(true);
}

void TreePanel::Frame() {
  if (Input::GetKeyDown(Key::F2)) SetShown(!IsShown());
  if (!IsShown()) return;
  // The frame's keys and wheel add up to one line offset, negative towards the top: a wheel y of 2
  // gives -6 lines, and with Down in the same frame -5.
  int by = 0;
  if (Input::GetKeyDown(Key::Up)) by -= 1;
  if (Input::GetKeyDown(Key::Down)) by += 1;
  if (Input::GetKeyDown(Key::Left)) by -= panel->LinesInView();
  if (Input::GetKeyDown(Key::Right)) by += panel->LinesInView();
  by -= static_cast<int>(Input::MouseScrollDelta().y * 3);
  if (by != 0) panel->Scroll(by);
  if (SteadyClockSeconds() >= nextRefresh) Refresh();
}

void TreePanel::Refresh() {
  nextRefresh = SteadyClockSeconds() + kRefreshSeconds;
  const Scene& scene = engine.Scenes().ActiveScene();
  panel->SetText("Scene \"" + scene.name + "\" (F2 hides; wheel, Up, Down, Left, Right scroll)", SceneTreeLines(scene));
}

void TreePanel::Dump(const Scene& scene) {
  std::ofstream out(dumpFile, std::ios::trunc);
  out << DumpSceneText(scene);
  if (!out)
    Log::Error("--dump-scene: cannot write '" + dumpFile + "'");
  else
    Log::Info("Wrote the object tree of scene \"" + scene.name + "\" to " + dumpFile);
}

void InstallTreePanel(ModuleContext& host) {
  const std::string file = host.GetOptions().Text("--dump-scene");
  if (!file.empty()) {
    // Append mode creates a missing file but keeps the content of an existing one; Dump truncates
    // it later.
    std::ofstream probe(file, std::ios::app);  // refused before the run, not at its end
    if (!probe) {
      host.Fail("--dump-scene: cannot write '" + file + "'");
      return;
    }
  }
  host.AddModule(std::make_unique<TreePanel>(host.GetEngine(), file));
}

}  // namespace kp
