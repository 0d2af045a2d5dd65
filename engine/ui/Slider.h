// A value from 0 to 1 shown by a fill and a handle, set by pressing or dragging along the slider.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/input/PointerEvents.h"

namespace kp {

class Registry;
class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public BeginDragHandler,
               public DragHandler,
               public EndDragHandler {
 public:
  // Fields: value (0..1), onValueChanged (raised with the new value when it changes), fillRect (its
  // anchors follow the value), handleRect (its anchors sit at the value), direction, isInteractable.
  // Operations: SetValue, SetValueWithoutNotify, SetInteractable.
  float value = 0;
  FloatEvent onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool isInteractable = true;

  float GetValue() const { return value; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetInteractable(bool isOn) { isInteractable = isOn; }
  bool IsInteractable() const;
  // Between the begin and the end of a drag on it.
  bool IsDragging() const { return isDragging; }
  // From a press on it until that pointer lifts (a seek bar acts once, on release).
  bool IsHeld() const { return isHeld; }
  // Moves the fill and handle anchors to the value (the canvas does it before every layout).
  void UpdateVisuals();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnDisable() override { isDragging = isHeld = false; }
  static void Register(Registry& r);

 private:
  void SetFromPointer(Vec2 screenPosition);
  bool isDragging = false;
  bool isHeld = false;
};

}  // namespace kp
