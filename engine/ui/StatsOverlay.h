// The frame statistics overlay: F3 shows and hides a small panel at the screen's top left, above
// everything, with the frame recorder's figures (engine/core/FrameStats.h) for the last 5 s and
// since start. It exists wherever frames are recorded (a real window, or any run with --stats).
// Hidden it has no render pass; shown it re-makes its two value pictures at each of the recorder's
// marks (twice a second) and leaves their allocations out of the figures.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Math.h"

namespace kp {

class Engine;
class ModuleContext;
class Painter;

// What the panel shows: the two windows, the resident memory now and at its peak (MB), and
// whether heap allocations are counted at all (they are not in sanitizer builds).
struct StatsOverlayFigures {
  FrameWindow recent, sinceStart;
  double residentMb = 0, peakResidentMb = 0;
  bool isHeapCounted = false;
};

// Fields: none (F3 toggles it). Operations: SetShown/Toggle, IsShown; Figures, Refreshes and the
// texts as last shown (Column: 0 labels, 1 last 5 s, 2 since start; Footer: the memory line), and
// PanelRect (screen pixels), for tests and tools.
class StatsOverlay : public EngineModule {
 public:
  static constexpr int kPassOrder = 1000;  // above the user interface (100) and its full-screen covers
  StatsOverlay(Engine& engine, FrameStats& stats);
  ~StatsOverlay() override;
  // Null when no overlay is installed.
  static StatsOverlay* Current();

  bool IsShown() const { return passId != 0; }
  void SetShown(bool isShown);
  void Toggle() { SetShown(!IsShown()); }
  const StatsOverlayFigures& Figures() const { return figures; }
  uint64_t Refreshes() const { return refreshes; }
  const char* Column(int index) const;
  const char* Footer() const { return footer; }
  Rect PanelRect() const;

 private:
  struct Look;  // fonts, pictures and places, made for one screen size
  void Frame();
  void Refresh();
  void Draw(Painter& painter) const;

  Engine& engine;
  FrameStats& stats;
  int systemId = 0, passId = 0;
  StatsOverlayFigures figures;
  uint64_t refreshes = 0, shownMarks = 0;
  bool isErrorLogged = false;
  std::vector<float> scratch;  // the recorder's windows sort here
  char columns[3][256] = {};
  char footer[128] = {};
  std::unique_ptr<Look> look;
};

// Installs the overlay when frames are recorded (after InstallStats, InstallUI and InstallInput).
void InstallStatsOverlay(ModuleContext& host);

}  // namespace kp
