// The screen the engine draws on: a resizable window, or a headless screen rendered in memory by
// the software renderer (no display, no GPU). Sizes are in pixels; positions from the top left.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace kp {

class ModuleContext;
class OptionRegistry;

class Screen {
 public:
  // Current drawable size; 1366 x 1024 when no screen module is installed.
  static int Width();
  static int Height();
  static bool IsHeadless();
  // True while a screen module is installed (a window or a headless screen).
  static bool IsAvailable();

  // Writes the screen into a PNG file after the current frame has been drawn, at the screen's own
  // resolution. A relative path goes under the --screenshots folder (the working folder when
  // that is empty); missing folders are made. A later request for the same file replaces it.
  static void RequestCapture(const std::string& path);
  // The colour of one pixel of the last drawn frame (a = 1), for tests; transparent black outside
  // the screen or when nothing has been drawn yet. Exact on the headless screen.
  static Color ReadPixel(int x, int y);
  // Frames drawn and presented since the screen opened, and frames that would draw exactly what
  // the screen shows already (a window skips those: they are not drawn, nor counted as drawn;
  // the headless screen draws them). 0 without a screen.
  static uint64_t DrawnFrames();
  static uint64_t StillFrames();
  // Pixels the last drawn frame redrew (the whole screen, or the sum of its damaged parts). 0
  // without a screen.
  static long LastDrawnArea();
  // Threads a screen in memory draws with, in bands of rows side by side: 1 the main thread alone,
  // 0 (the default) one per core, at most 8. The pixels are the same for any count.
  static void SetDrawingThreads(int threads);
  // A screen in memory keeps the draws that stood still as one picture and copies damaged parts
  // from it (on by default; off to compare). The pixels are the same either way.
  static void SetKeepsStillDraws(bool isOn);

  // Display sleep: kNeverSleep keeps the display on while the app runs, kSystemSetting gives the
  // choice back to the system. Ignored on the headless screen.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static void SetSleepTimeout(int timeout);
  static int SleepTimeout();
};

// Declares --size and --screenshots.
void RegisterRenderOptions(OptionRegistry& registry);
// Reads "WxH" (each side 1 to kMaxScreenSide pixels). False with the reason.
constexpr int kMaxScreenSide = 8192;
bool ParseScreenSize(std::string_view text, int& width, int& height, std::string& error);
// Installs the screen: a window (--size, resizable) or, when the run is headless or no display can
// be opened, the headless screen of that size. Registers the picture loaders and the render system
// (FramePhase::Render) and the capture writer (FramePhase::EndOfFrame).
void InstallRender(ModuleContext& host);

}  // namespace kp
