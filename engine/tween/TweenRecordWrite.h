// Internal: a record's value written to its transform, for the files that write transforms (the
// lanes, the full step, the transform tweens); the rest of the tween engine reads records without
// the transform's definition.
#pragma once
#include "engine/core/Transform.h"
#include "engine/tween/TweenRecord.h"

namespace kp::tween_detail {

// Writes the value at eased progress e between a and b to a live transform, the property that
// write names (the lanes' pass and the records' short step alike).
[[gnu::always_inline]] inline void WriteBetween(TransformWrite write, Transform& t, const float* a, const float* b,
                                                float slerpAngle, float e) {
  switch (write) {
    case TransformWrite::LocalPosition: t.SetLocalPosition(Vec3Between(a, b, e)); break;
    case TransformWrite::Position: t.SetPosition(Vec3Between(a, b, e)); break;
    case TransformWrite::LocalScale: t.SetLocalScale(Vec3Between(a, b, e)); break;
    case TransformWrite::LocalRotation: t.SetLocalRotation(QuatBetween(a, b, slerpAngle, e)); break;
    case TransformWrite::Rotation: t.SetRotation(QuatBetween(a, b, slerpAngle, e)); break;
    case TransformWrite::None: break;
  }
}

// Writes the value at eased progress e straight to the transform of a direct-writing record.
// False when the transform is gone.
inline bool WriteDirect(const Hot& h, float e) {
  Transform* t = HandleOf(h).Get();
  if (t) WriteBetween(h.write, *t, h.value, h.value + 4, h.slerpAngle, e);
  return t != nullptr;
}

// Writes the value at eased progress e, straight to the transform or through the setter.
inline bool SetValue(Hot& h, float e) {
  return h.write != TransformWrite::None ? WriteDirect(h, e) : CallSetter(h, e);
}

}  // namespace kp::tween_detail
