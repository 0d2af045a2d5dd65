// Fits an orthographic camera to the screen so that the width designed for a reference
// resolution stays visible on every screen shape.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace kp::app {

// FixCameraWidth (on the camera's object; fits once, before the first frame; no camera: nothing)
//   referenceWidth, referenceHeight  the design resolution in pixels (default 2732 x 2048)
//   Init()  size = ((size / referenceHeight) * referenceWidth / screen width) * screen height,
//           in single precision; viewport the whole screen
class FixCameraWidth : public Component {
 public:
  float referenceWidth = 2732;
  float referenceHeight = 2048;

  void OnStart() override { Init(); }
  void Init();
  static void Register(Registry& r);
};

}  // namespace kp::app
