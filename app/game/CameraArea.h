// Fits an orthographic camera so that a whole design area stays visible on every screen shape, and
// keeps scene objects at their place relative to an edge or corner of what the camera shows.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace kp::app {

// FixCameraArea (on the camera's object; no camera: nothing)
//   referenceWidth, referenceHeight  the design resolution in pixels (default 2732 x 2048): the
//                    camera's size and position as set in the scene show exactly that area
//   verticalAlign    where the design area sits in a screen taller than it: 0 at the bottom, 0.5 in
//                    the middle (default), 1 at the top
//   Fits before the first frame and again whenever the screen's size changes: a wider screen keeps
//   the design height and shows more at the sides, a taller one keeps the design width and shows
//   more above or below (never less than the design area); the viewport is the whole screen.
//   DesignRect(): the design area in world units (x, y the bottom left).
class FixCameraArea : public Component {
 public:
  float referenceWidth = 2732;
  float referenceHeight = 2048;
  float verticalAlign = 0.5f;

  void OnCreate() override;
  void OnStart() override { Fit(); }
  void OnFrame() override;
  void Fit();
  Rect DesignRect() const;
  static void Register(Registry& r);

 private:
  float designSize = 0;  // the camera's size as the scene set it
  Vec3 designCentre;
  int fittedWidth = 0, fittedHeight = 0;
};

// ViewAnchor (on a scene object, best a group whose children carry the animations)
//   anchor   a point of the camera's view in 0..1 ((0, 0) bottom left, (1, 1) top right, (0.5, 1)
//            the middle of the top edge)
//   Keeps the object as far from that point of the main camera's view as it is designed to be from
//   the same point of the design area (the main camera's FixCameraArea; without one the object
//   stays where it is). It moves the object's world position, so tweens of its own position would
//   be overridden: animate children instead.
class ViewAnchor : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};

  void OnCreate() override;
  void OnStart() override { Apply(); }
  void OnFrame() override { Apply(); }
  void Apply();
  static void Register(Registry& r);

 private:
  Vec3 designPosition;
};

}  // namespace kp::app
