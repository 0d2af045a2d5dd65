// Anything with an opacity that tweens can fade: widget groups, images, sprites, labels.
#pragma once

namespace kp {

class HasAlpha {
 public:
  virtual float GetAlpha() const = 0;
  virtual void SetAlpha(float alpha) = 0;

 protected:
  ~HasAlpha() = default;
};

}  // namespace kp
