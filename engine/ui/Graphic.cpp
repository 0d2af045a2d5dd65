/*
 * Finds a drawn widget's rectangle, mixes its final colour and tests hits against the rectangle
 * from the last resolve.
 */
#include "engine/ui/Graphic.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace kp {

RectTransform* Graphic::GetRectTransform() const {
  // The exact type is compared first, so dynamic_cast runs only for other transform types.
  Transform& t = GetTransform();
  return t.Type() == Registry::Get().Of<RectTransform>() ? static_cast<RectTransform*>(&t)
                                                         : dynamic_cast<RectTransform*>(&t);
}

Color Graphic::DrawColor(float groupAlpha) const {
  // For example, color.a 0.8, tint alpha 0.5 and group alpha 0.5 give 0.2.
  return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * groupAlpha};
}

bool Graphic::IsHitLocal(Vec2 localPoint) {
  RectTransform* rt = GetRectTransform();
  // Nothing is resolved here, so fields changed since the last layout do not count yet.
  return rt && rt->LastRect().Contains(localPoint);
}

void Graphic::Register(Registry& r) {
  r.Add<Graphic, Component>("Graphic")
      .Description("base of drawn widgets")
      .Field("color", &Graphic::color, "tint and alpha")
      .Field("isRaycastTarget", &Graphic::isRaycastTarget, "pointer events hit it")
      .Operation("SetColor", &Graphic::SetColor, "sets the tint colour")
      .Operation("SetAlpha", &Graphic::SetAlpha, "sets the tint's alpha, 0..1");
}

}  // namespace kp
