// Inside of the ui folder: the walk over a canvas's objects shared by drawing, layout and hit
// tests. Each node carries its local-to-screen map, its rectangle, the group alpha, whether pointer
// events may hit it and the clip of the masks above it.
#pragma once
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Painter.h"

namespace kp {

struct UINode {
  Affine2D toScreen;
  Rect rect;  // the object's rectangle in its local space (zero for plain transforms)
  float alpha = 1;
  bool isBlocking = true;  // pointer events may hit widgets here
  bool hasClip = false;
  Rect clip;  // screen pixels, when hasClip
};

// What a component is to the walk. Worked out once per registered type (every component of one
// registered type has the same C++ type), so the walk does no casts per frame.
enum UIKind : unsigned {
  kGraphic = 1,
  kGroup = 2,
  kMask = 4,
  kSlider = 8,
  kLayout = 16,
  kCanvas = 32,
};
unsigned UIKinds(Component* c);

Affine2D LocalMatrix(const Transform& t);
// The map from a canvas's parent space (the world: pixels, y up) to the screen.
Affine2D WorldToScreenMatrix(const Transform* parent);
// Screen bounds of a local rectangle.
Rect ScreenBounds(const Affine2D& toScreen, const Rect& r);

// Computes the node of t from its parent's node: rectangle, map, groups, masks. With runLayout,
// sliders and layout groups on t place t's children first.
UINode ChildNode(Transform& t, const UINode& parent, bool runLayout);
// The user-interface render pass: every root canvas in drawing order.
void DrawCanvases(Painter& painter);

}  // namespace kp
