/*
 * Saves a numbered PNG of the screen on a mouse button press and toggles the time scale between
 * stopped and normal with Space.
 */
#include "app/ui/ScreenMaker.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Random.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace kp::app {

std::string ScreenMaker::DefaultFolder() {
  std::string folder;
  // A variable that is set but empty counts as unset, so folder is never empty when back() is
  // called below.
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) {
    folder = pictures;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/Pictures";
  } else {
    folder = ".";
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

void ScreenMaker::OnFrame() {
  if (Input::GetMouseButtonDown(1)) {
    std::error_code ec;  // a folder that cannot be made shows up as the capture's own error
    if (!screenshotFolder.empty()) std::filesystem::create_directories(screenshotFolder, ec);
    const int n = Random::Range(100, 100000);
    // Plain concatenation: the folder must bring its own trailing separator, and an empty one
    // leaves a bare file name.
    Screen::RequestCapture(screenshotFolder + "screen" + std::to_string(n) + ".png");
  }
  // Resuming sets 1 whatever the scale was before: 0.5 goes to 0, then to 1.
  if (Input::GetKeyDown(Key::Space)) Time::SetTimeScale(Time::TimeScale() == 0 ? 1.0f : 0.0f);
}

void ScreenMaker::Register(Registry& r) {
  r.Add<ScreenMaker, Component>("ScreenMaker")
      .Field("screenshotFolder", &ScreenMaker::screenshotFolder,
             "where screenshots go, ending in a path separator; by default the user's pictures folder");
}

}  // namespace kp::app
