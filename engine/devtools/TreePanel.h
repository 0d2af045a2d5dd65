// The scene inspector: F2 shows and hides a panel at the top left with the active scene's object
// tree, each object's components and their current field values (read-only, refreshed twice a
// second). The mouse wheel and the Up and Down keys scroll it by lines, Left and Right by pages.
// --dump-scene FILE writes the same tree as JSON in the first frame the start scene has run.
#pragma once
#include <memory>
#include <string>

#include "engine/core/EngineModule.h"

namespace kp {

class Engine;
class ModuleContext;
class Scene;
class TextPanel;

class TreePanel : public EngineModule {
 public:
  TreePanel(Engine& engine, std::string dumpFile);
  ~TreePanel() override;
  static TreePanel* Current();

  bool IsShown() const;
  void SetShown(bool isShown);
  // The panel's text as last refreshed, and its view (for tests).
  const TextPanel* Panel() const { return panel.get(); }

 private:
  void Frame();
  void Refresh();
  void Dump(const Scene& scene);

  Engine& engine;
  std::string dumpFile;
  int inputId = 0, renderId = 0;
  double nextRefresh = 0;
  std::unique_ptr<TextPanel> panel;
};

void InstallTreePanel(ModuleContext& host);

}  // namespace kp
