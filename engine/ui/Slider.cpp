/*
 * Turns pointer presses and drags into a value from 0 to 1 and shows it by moving the anchors of
 * two other rectangles. An accepted event goes to SetFromPointer, which converts the screen
 * position to a fraction of the track, and then to SetValue, which clamps, stores, updates the
 * anchors and notifies. The held and dragging flags only record the gesture and do not gate the
 * value.
 */
#include "engine/ui/Slider.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"

namespace kp {

bool Slider::IsInteractable() const { return isInteractable && UIGroup::IsInteractableAt(GetObject()); }

void Slider::SetValueWithoutNotify(float v) {
  value = std::clamp(v, 0.0f, 1.0f);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  // Comparing after the clamp keeps a drag past the end silent: at value 1, a request for 1.3
  // becomes 1 and raises nothing.
  if (v == value) return;
  SetValueWithoutNotify(v);
  // Raised last, so a listener that reads the slider finds the new value and the moved anchors.
  onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
  bool isHorizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool isReversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = isHorizontal ? 0 : 1;
  auto at = [axis](Vec2& v) -> float& { return axis == 0 ? v.x : v.y; };
  // The value field is public and can be written without SetValue, so it is clamped again for
  // display; the field keeps what was written.
  float v = std::clamp(value, 0.0f, 1.0f);
  if (RectTransform* fill = fillRect.Get()) {
    // At value 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. Anchors on the other
    // axis are left alone.
    at(fill->anchorMin) = isReversed ? 1 - v : 0;
    at(fill->anchorMax) = isReversed ? 1 : v;
  }
  if (RectTransform* handle = handleRect.Get()) {
    float p = isReversed ? 1 - v : v;
    at(handle->anchorMin) = p;
    at(handle->anchorMax) = p;
  }
}

void Slider::SetFromPointer(Vec2 screenPosition) {
  // The track is the handle's parent, else the fill's parent, else the slider's own rectangle.
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.Get()) area = dynamic_cast<RectTransform*>(h->Parent());
  if (!area)
    if (RectTransform* f = fillRect.Get()) area = dynamic_cast<RectTransform*>(f->Parent());
  if (!area) area = dynamic_cast<RectTransform*>(&GetTransform());
  if (!area) return;
  Vec2 local;
  if (!area->ScreenToLocal(screenPosition, local)) return;
  Rect r = area->LastRect();
  bool isHorizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  bool isReversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  float length = isHorizontal ? r.width : r.height;
  if (length <= 0) return;
  float t = isHorizontal ? (local.x - r.x) / length : (local.y - r.y) / length;
  // With r.x = -100, width 200 and local.x = 50, t is 0.75, or 0.25 when reversed. Beyond the
  // track t leaves 0 to 1, and SetValue clamps it.
  SetValue(isReversed ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable() || e.button != 0) return;
  isHeld = true;
  SetFromPointer(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
  // Not tied to IsInteractable, so a slider switched off in mid-press still ends its hold.
  if (e.button == 0) isHeld = false;
}

void Slider::OnBeginDrag(const PointerEventData& e) {
  if (!IsInteractable()) return;
  isDragging = true;
  SetFromPointer(e.position);
}

void Slider::OnEndDrag(const PointerEventData&) { isDragging = false; }

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Register(Registry& r) {
  r.AddEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                 {"RightToLeft", SliderDirection::RightToLeft},
                                                 {"BottomToTop", SliderDirection::BottomToTop},
                                                 {"TopToBottom", SliderDirection::TopToBottom}});
  r.Add<Slider, Component>("Slider")
      .Field("value", &Slider::value, "the value, 0..1")
      .Field("onValueChanged", &Slider::onValueChanged, "raised with the new value when it changes")
      .Field("fillRect", &Slider::fillRect, "its anchors follow the value")
      .Field("handleRect", &Slider::handleRect, "its anchors sit at the value")
      .Field("direction", &Slider::direction, "LeftToRight, RightToLeft, BottomToTop or TopToBottom")
      .Field("isInteractable", &Slider::isInteractable, "presses and drags set the value")
      .Operation("SetValue", &Slider::SetValue, "sets the value (0..1) and raises onValueChanged when it changes")
      .Operation("SetValueWithoutNotify", &Slider::SetValueWithoutNotify,
                 "sets the value (0..1) without raising onValueChanged")
      .Operation("SetInteractable", &Slider::SetInteractable, "switches whether presses and drags set the value");
}

}  // namespace kp
