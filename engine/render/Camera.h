// The orthographic camera that maps the world (units, y up) to the screen (pixels, y down).
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kp {

class Registry;

// A camera's mapping for one frame, cheap to apply to many points.
struct CameraView {
  Vec2 center;     // camera position in the world
  Rect pixelRect;  // viewport in screen pixels, from the top left
  float pixelsPerUnit = 1;
  Vec2 WorldToScreen(Vec3 w) const {
    return {pixelRect.x + pixelRect.width * 0.5f + (w.x - center.x) * pixelsPerUnit,
            pixelRect.y + pixelRect.height * 0.5f - (w.y - center.y) * pixelsPerUnit};
  }
};

class Camera : public Component {
 public:
  // Fields: orthographicSize (half the visible height in world units), viewport (normalized
  // rectangle of the screen, x/y from the bottom left, 0..1), backgroundColor (clears the screen),
  // isMain (main camera; so is an object named "Main Camera"). The camera looks down -z from its
  // object's position; its rotation is not applied.
  float orthographicSize = 5;
  Rect viewport{0, 0, 1, 1};
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool isMain = false;

  // The first enabled camera marked main (isMain, or named "Main Camera"); null when none.
  static Camera* Main();
  // Main(), or else the first enabled camera; null when there is none. The renderer draws with it.
  static Camera* Current();

  CameraView View() const;
  float Aspect() const;         // width / height of the viewport in pixels
  Rect PixelRect() const;       // the viewport in screen pixels, from the top left
  float PixelsPerUnit() const;  // screen pixels per world unit
  // Screen pixels from the top left to the world plane z = 0, and back.
  Vec3 ScreenToWorld(Vec2 screenPosition) const;
  Vec2 WorldToScreen(Vec3 worldPosition) const;

  void SetOrthographicSize(float size) { orthographicSize = size; }
  void SetViewport(Rect rect) { viewport = rect; }

  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);
};

}  // namespace kp
