// Internal: transform tweens write their transform straight from the update (no setter call).
#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace kp::tween_detail {

// Which transform property a record writes directly; None: it goes through its setter.
enum class TransformWrite : uint8_t { None, LocalPosition, Position, LocalScale, LocalRotation, Rotation };

// A transform and its weak handle; the pointer is followed only while the handle's slot still
// names a live object. Transform tweens' setters start with one of these (TransformTweens.cpp).
struct TransformHandle {
  Transform* transform = nullptr;
  uint32_t index = 0;
  uint32_t generation = 0;

  TransformHandle() = default;
  explicit TransformHandle(Transform& t) : transform(&t), index(t.HandleIndex()), generation(t.HandleGeneration()) {}
  Transform* Get() const { return ObjectTable::IsAlive(index, generation) ? transform : nullptr; }
};

}  // namespace kp::tween_detail
