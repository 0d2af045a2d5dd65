// Base of drawn widgets: colour (with alpha), whether pointer events hit it, and its draw.
#pragma once
#include "engine/core/Alpha.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Painter.h"

namespace kp {

class Registry;
class RectTransform;

// Where and how one widget is drawn this frame.
struct UIDrawContext {
  Painter& painter;
  Affine2D toScreen;  // the widget's local space (canvas units, y up, origin at its pivot) to screen pixels
  float groupAlpha;   // product of the UIGroups above it
  float scaleFactor;  // screen pixels per canvas unit
};

class Graphic : public Component, public HasAlpha {
 public:
  // Fields: color (tint and alpha), isRaycastTarget (pointer events hit it). Operations: SetColor, SetAlpha.
  Color color{1, 1, 1, 1};
  bool isRaycastTarget = true;

  // The widget's rectangle transform; null when its object has a plain Transform.
  RectTransform* GetRectTransform() const;
  void SetColor(Color c) { color = c; }
  float GetAlpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }
  // Multiplier applied on top of color by buttons (pressed, disabled looks); not saved.
  void SetStateTint(Color tint) { stateTint = tint; }
  Color StateTint() const { return stateTint; }
  // color x state tint, with alpha times the group alpha.
  Color DrawColor(float groupAlpha) const;

  virtual void Draw(UIDrawContext& context) = 0;
  // Whether a point in the widget's local space hits it: inside its rectangle by default.
  virtual bool IsHitLocal(Vec2 localPoint);

  static void Register(Registry& r);

 private:
  Color stateTint{1, 1, 1, 1};
};

}  // namespace kp
