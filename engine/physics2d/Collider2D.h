// 2D colliders: boxes and circles on a scene object, following its world transform, that casts
// and the 2D pointer raycaster find. Only active, enabled colliders take part.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics2d/Shape2D.h"

namespace kp {

class Registry;

// Base of the collider shapes.
class Collider2D : public Component {
 public:
  // Fields: offset (shape centre in the object's local units), layer (0..31; layer 2 "Ignore
  // Raycast" is left out of the default cast set). The enabled flag switches the collider off.
  Vec2 offset;
  int32_t layer = 0;

  Collider2D();
  ~Collider2D() override;

  // The shape in world space now (position, lossy scale, z rotation of the object).
  virtual Shape2D WorldShape() const = 0;
  // Colliders made earlier come first among equals in cast results.
  uint64_t CreationIndex() const { return creationIndex; }

  void OnEnable() override;
  void OnDisable() override;
  static void Register(Registry& r);

 private:
  uint64_t creationIndex;
  bool isListed = false;
};

class BoxCollider2D : public Collider2D {
 public:
  // Fields: size (width and height in local units, before the object's scale).
  Vec2 size{1, 1};
  Shape2D WorldShape() const override;
  static void Register(Registry& r);
};

class CircleCollider2D : public Collider2D {
 public:
  // Fields: radius (local units; scaled by the larger of the object's x and y scale).
  float radius = 0.5f;
  Shape2D WorldShape() const override;
  static void Register(Registry& r);
};

}  // namespace kp
