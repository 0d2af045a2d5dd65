/*
 * Two components work through the camera's orthographic size and position: FixCameraArea sets them
 * from the screen's shape, and ViewAnchor reads them back to place its object. FixCameraArea
 * records the scene's values on creation and computes each fit from those, so repeated fits do not
 * add up. ViewAnchor takes the same relative point in the current view and in the design rectangle
 * and shifts its object by the difference. An anchor applied before the camera is refitted catches
 * up at a later frame's Apply.
 */
#include "app/game/CameraArea.h"

#include <algorithm>

#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace kp::app {

void FixCameraArea::OnCreate() {
  if (Camera* camera = GetObject().GetComponent<Camera>()) designSize = camera->orthographicSize;
  designCentre = GetTransform().Position();
}

void FixCameraArea::OnFrame() {
  if (Screen::Width() != fittedWidth || Screen::Height() != fittedHeight) Fit();
}

void FixCameraArea::Fit() {
  Camera* camera = GetObject().GetComponent<Camera>();
  const int width = Screen::Width(), height = Screen::Height();
  // Stored ahead of the checks below, so that a size that cannot be fitted is not tried again each
  // frame; OnFrame calls Fit again once the size differs.
  fittedWidth = width;
  fittedHeight = height;
  if (!camera || width <= 0 || height <= 0 || referenceWidth <= 0 || referenceHeight <= 0) return;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float designAspect = referenceWidth / referenceHeight;
  // A narrower screen needs a larger size to keep the design width. For 2732 x 2048 the design
  // aspect is about 1.33; a 1000 x 2000 screen has 0.5, so the factor is about 2.67. On a wider
  // screen the ratio falls below 1 and max keeps the design size.
  const float size = designSize * std::max(1.0f, designAspect / aspect);
  camera->SetOrthographicSize(size);
  camera->SetViewport({0, 0, 1, 1});
  const float align = std::clamp(verticalAlign, 0.0f, 1.0f);
  // With design size 5, fitted size 8 and align 0 the centre moves up by 3, so the view's bottom
  // edge (3 - 8) meets the design's (-5). Align 0.5 gives no shift, and align 1 moves it down by
  // 3.
  GetTransform().SetPosition({designCentre.x, designCentre.y + (size - designSize) * (1 - 2 * align), designCentre.z});
}

Rect FixCameraArea::DesignRect() const {
  const float halfHeight = designSize;
  const float halfWidth = referenceHeight > 0 ? designSize * referenceWidth / referenceHeight : 0;
  return {designCentre.x - halfWidth, designCentre.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

void FixCameraArea::Register(Registry& r) {
  r.Add<FixCameraArea, Component>("FixCameraArea")
      .Description(
          "fits the camera so the whole design area shows on any screen (more at the sides or above "
          "and below, never less), again whenever the screen's size changes")
      .Field("referenceWidth", &FixCameraArea::referenceWidth, "design width in pixels")
      .Field("referenceHeight", &FixCameraArea::referenceHeight, "design height in pixels")
      .Field("verticalAlign", &FixCameraArea::verticalAlign,
             "where the design area sits on a taller screen: 0 bottom, 0.5 middle, 1 top")
      .Operation("Fit", &FixCameraArea::Fit, "fits the camera to the design area now");
}

void ViewAnchor::OnCreate() { designPosition = GetTransform().Position(); }

void ViewAnchor::Apply() {
  Camera* camera = Camera::Main();
  const FixCameraArea* area = camera ? camera->GetObject().GetComponent<FixCameraArea>() : nullptr;
  const Rect pixels = camera ? camera->PixelRect() : Rect{};
  if (!area || pixels.width <= 0 || pixels.height <= 0) return;
  const Rect design = area->DesignRect();
  const Vec3 centre = camera->GetTransform().Position();
  const float halfHeight = camera->orthographicSize;
  const float halfWidth = halfHeight * pixels.width / pixels.height;
  const Vec2 inView{centre.x - halfWidth + anchor.x * 2 * halfWidth, centre.y - halfHeight + anchor.y * 2 * halfHeight};
  const Vec2 inDesign{design.x + anchor.x * design.width, design.y + anchor.y * design.height};
  // Keeps the designed distance to the anchor: an object at x 4, designed 1 unit left of a design
  // edge at 5, goes to 4 + 8 - 5 = 7 when that edge of the view lies at 8. The depth stays as
  // designed.
  const Vec3 at{designPosition.x + inView.x - inDesign.x, designPosition.y + inView.y - inDesign.y, designPosition.z};
  if (!(GetTransform().Position() == at)) GetTransform().SetPosition(at);
}

void ViewAnchor::Register(Registry& r) {
  r.Add<ViewAnchor, Component>("ViewAnchor")
      .Description(
          "keeps its object as far from a point of the camera's view as it is designed to be from the "
          "same point of the design area (animate its children, not it)")
      .Field("anchor", &ViewAnchor::anchor, "the point of the view, 0..1: (0, 0) bottom left, (1, 1) top right")
      .Operation("Apply", &ViewAnchor::Apply, "moves the object to its place relative to the anchor now");
}

}  // namespace kp::app
