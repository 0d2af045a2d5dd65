/*
 * Keeps a list of the enabled cameras and turns a camera's fields into a mapping between world and
 * screen. Enabling and disabling edit the list, which Main and Current search in the order of
 * enabling. Screen size and viewport give the pixel rectangle; that and orthographicSize give the
 * view. Both point conversions build a new view, so a changed field counts from the next call.
 */
#include "engine/render/Camera.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace kp {

namespace {
std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> live;
  return live;
}
bool IsMarkedMain(const Camera& c) { return c.isMain || c.GetObject().name == "Main Camera"; }
}  // namespace

void Camera::OnEnable() { LiveCameras().push_back(this); }
void Camera::OnDisable() { std::erase(LiveCameras(), this); }

Camera* Camera::Main() {
  for (Camera* c : LiveCameras())
    if (IsMarkedMain(*c)) return c;
  return nullptr;
}

Camera* Camera::Current() {
  if (Camera* c = Main()) return c;
  return LiveCameras().empty() ? nullptr : LiveCameras().front();
}

Rect Camera::PixelRect() const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  float x0 = std::clamp(viewport.x, 0.0f, 1.0f), x1 = std::clamp(viewport.x + viewport.width, 0.0f, 1.0f);
  float y0 = std::clamp(viewport.y, 0.0f, 1.0f), y1 = std::clamp(viewport.y + viewport.height, 0.0f, 1.0f);
  // Viewport y runs up and pixel y runs down, hence 1 - y1 for the top. On an 800 x 600 screen,
  // viewport {0, 0.5, 1, 0.5} gives {0, 0, 800, 300}.
  return {x0 * w, (1 - y1) * h, (x1 - x0) * w, (y1 - y0) * h};
}

CameraView Camera::View() const {
  CameraView v;
  Vec3 p = GetTransform().Position();
  v.center = {p.x, p.y};
  v.pixelRect = PixelRect();
  // Keeps the division below from being by zero. A height of 600 pixels with size 5 gives 60
  // pixels per unit.
  float size = orthographicSize != 0 ? orthographicSize : 1e-6f;
  v.pixelsPerUnit = v.pixelRect.height / (2 * size);
  return v;
}

float Camera::Aspect() const {
  Rect r = PixelRect();
  return r.height > 0 ? r.width / r.height : 1;
}

float Camera::PixelsPerUnit() const { return View().pixelsPerUnit; }

Vec3 Camera::ScreenToWorld(Vec2 s) const {
  CameraView v = View();
  // A viewport without height has zero pixels per unit; dividing by 1 instead keeps the result
  // finite.
  float ppu = v.pixelsPerUnit != 0 ? v.pixelsPerUnit : 1;
  return {v.center.x + (s.x - v.pixelRect.x - v.pixelRect.width * 0.5f) / ppu,
          v.center.y - (s.y - v.pixelRect.y - v.pixelRect.height * 0.5f) / ppu, 0};
}

Vec2 Camera::WorldToScreen(Vec3 w) const { return View().WorldToScreen(w); }

void Camera::Register(Registry& r) {
  r.Add<Camera, Component>("Camera")
      .Description("the orthographic camera that maps the world (units, y up) to the screen")
      .Field("orthographicSize", &Camera::orthographicSize, "half the visible height in world units")
      .Field("viewport", &Camera::viewport, "normalized rectangle of the screen, x/y from the bottom left, 0..1")
      .Field("backgroundColor", &Camera::backgroundColor, "clears the screen")
      .Field("isMain", &Camera::isMain, "the main camera (so is an object named \"Main Camera\")")
      .Operation("SetOrthographicSize", &Camera::SetOrthographicSize, "sets half the view's height, world units");
}

}  // namespace kp
