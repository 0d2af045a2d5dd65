// The transform of user-interface objects: a rectangle placed inside its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of itself), a size delta and an anchored
// position, in canvas units. Position, rotation and scale of the Transform apply on top, so tweens
// of localPosition and localScale work on widgets as on any object.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace kp {

class Registry;
class SceneObject;

class RectTransform : public Transform {
 public:
  // Fields: anchorMin, anchorMax (corners of the anchor box in the parent, 0..1, y up), pivot (the
  // point of this rectangle that sits at its position, 0..1), sizeDelta (size minus the anchor
  // box), anchoredPosition (pivot's offset from the anchor point). With a plain parent Transform
  // the parent rectangle is the point at the parent's origin.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  // Makes a scene object with a RectTransform (under parent, or at the root of the active scene).
  static SceneObject* CreateObject(std::string name, Transform* parent = nullptr);

  // This rectangle in its own local space: origin at the pivot.
  Rect LocalRect();
  Vec2 Size() { return {LocalRect().width, LocalRect().height}; }
  // Corners in world space (canvas: screen pixels, y up): bottom left, top left, top right, bottom right.
  void GetWorldCorners(Vec3 corners[4]);
  // Axis-aligned bounds on the screen in pixels from the top left.
  Rect ScreenRect();
  // Screen pixels (from the top left) to this rectangle's local space; false when the rectangle
  // is collapsed (zero scale) and the point has no local position.
  bool ScreenToLocal(Vec2 screenPosition, Vec2& local);
  bool ContainsScreenPoint(Vec2 screenPosition);

  void SetAnchoredPosition(Vec2 p) { anchoredPosition = p; }
  void SetSizeDelta(Vec2 s) { sizeDelta = s; }

  // Places localPosition from the anchors and the parent's rectangle. Changes of anchoredPosition
  // win over changes of localPosition (which then update anchoredPosition); the renderer calls it
  // every frame, code that reads positions right after changing fields may call it itself.
  void Resolve();

  // Resolve against a known parent rectangle (the parent's local rectangle); returns LocalRect().
  Rect ResolveWith(const Rect& parentRect);
  // The rectangle computed by the last Resolve, without resolving again.
  Rect LastRect() const { return lastRect; }

  static void Register(Registry& r);

 private:
  Rect ParentRect();
  Rect ComputeRect(const Rect& parentRect) const;
  Vec2 AnchorReference(const Rect& parentRect) const;
  Rect lastRect;
  bool isSynced = false;
  Vec2 syncedAnchored;
  Vec3 syncedLocal;
};

}  // namespace kp
