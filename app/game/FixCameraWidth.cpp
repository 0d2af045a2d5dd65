/*
 * Scales the camera's orthographic size at start so that the reference width fills the screen's
 * width, and lets the visible height follow from the screen's shape.
 */
#include "app/game/FixCameraWidth.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace kp::app {

void FixCameraWidth::Init() {
  Camera* camera = GetObject().GetComponent<Camera>();
  if (!camera) return;
  const float screenWidth = static_cast<float>(Screen::Width());
  const float screenHeight = static_cast<float>(Screen::Height());
  if (screenWidth <= 0 || screenHeight <= 0 || referenceHeight == 0) return;  // nothing sensible to fit to
  // The camera's current size is taken as the design size, so Init expects a camera that has not
  // been fitted yet. With size 10 and 2732 x 2048 as reference, a 1366 x 2048 screen gives 20; a
  // wider screen than the design gives less than 10.
  const float size = ((camera->orthographicSize / referenceHeight) * referenceWidth / screenWidth) * screenHeight;
  camera->SetOrthographicSize(size);
  camera->SetViewport({0, 0, 1, 1});
}

void FixCameraWidth::Register(Registry& r) {
  r.Add<FixCameraWidth, Component>("FixCameraWidth")
      .Description("fits the camera to the design's width on any screen, before the first frame")
      .Field("referenceWidth", &FixCameraWidth::referenceWidth, "design width in pixels")
      .Field("referenceHeight", &FixCameraWidth::referenceHeight, "design height in pixels")
      .Operation("Init", &FixCameraWidth::Init, "fits the camera so the reference width shows on this screen");
}

}  // namespace kp::app
