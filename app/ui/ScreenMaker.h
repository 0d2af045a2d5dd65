// Developer's screenshot key for desktop runs: the secondary mouse button saves the screen, the
// space bar freezes and unfreezes the game clock so a moment of an animation can be held.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace kp::app {

// ScreenMaker (no editor-set fields; every frame, in this order)
//   1. secondary button down: capture the screen into screenshotFolder + "screen" + n + ".png",
//      n uniform in [100, 100000) from the shared random generator (the same n replaces the file)
//   2. space down: time scale 1 when it is 0, otherwise 0
//   screenshotFolder  the setting, ending in a path separator; by default the user's pictures
//                     folder ($XDG_PICTURES_DIR, else ~/Pictures), made when missing
class ScreenMaker : public Component {
 public:
  std::string screenshotFolder = DefaultFolder();

  void OnFrame() override;
  static std::string DefaultFolder();
  static void Register(Registry& r);
};

}  // namespace kp::app
