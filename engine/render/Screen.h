// The screen the engine draws on: a resizable window, or a headless screen rendered in memory by
// the software renderer (no display, no GPU). Sizes are in pixels; positions from the top left.
#pragma once
#include <string>

#include "engine/core/Math.h"

namespace kp {

class EngineHost;

class Screen {
 public:
  // Current drawable size; 1366 x 1024 when no screen module is installed.
  static int Width();
  static int Height();
  static bool IsHeadless();
  // True while a screen module is installed (a window or a headless screen).
  static bool IsAvailable();

  // Writes the screen into a PNG file after the current frame has been drawn, at the screen's own
  // resolution. A relative path goes under BootOptions.screenshotsDir (the working folder when
  // that is empty); missing folders are made. A later request for the same file replaces it.
  static void RequestCapture(std::string path);
  // The colour of one pixel of the last drawn frame (a = 1), for tests; transparent black outside
  // the screen or when nothing has been drawn yet. Exact on the headless screen.
  static Color ReadPixel(int x, int y);

  // Display sleep: kNeverSleep keeps the display on while the app runs, kSystemSetting gives the
  // choice back to the system. Ignored on the headless screen.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static void SetSleepTimeout(int timeout);
  static int SleepTimeout();
};

// Installs the screen: a window (BootOptions width x height, resizable) or, with isHeadless or when
// no display can be opened, the headless screen of that size. Registers the picture loaders and
// the render system (FramePhase::Render) and the capture writer (FramePhase::EndOfFrame).
void InstallRender(EngineHost& host);

}  // namespace kp
