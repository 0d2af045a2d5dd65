// Inside of the render folder: the headless screen's own pixel loops for the common draws (axis-
// aligned pictures, scaled by nearest pixel or smoothly, tinted and blended; plain fills), which run several
// times faster than the general-purpose blitters. Pixels are 32-bit 0xAARRGGBB.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace kp {

struct SoftTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
  // Pixel clip: x0 <= x < x1, y0 <= y < y1.
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

struct SoftSource {
  const uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
  bool isOpaque = false;
};

struct SoftTint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Fills the pixels whose centres lie in dest (screen pixels), blending by tint.a.
void SoftFill(SoftTarget& target, Rect dest, SoftTint tint);
// Draws the source rectangle of a picture (its pixels, from the top left) into dest, mirrored
// as asked, each pixel multiplied by the tint and blended by its alpha.
void SoftCopy(SoftTarget& target, Rect dest, const SoftSource& source, Rect sourceRect, bool isFlippedX,
              bool isFlippedY, SoftTint tint);

// The source rectangle drawn onto any parallelogram (turned, sheared or mirrored; tl, tr and bl
// are where the picture's top-left, top-right and bottom-left corners land), nearest pixel,
// tinted and blended as SoftCopy draws.
void SoftCopyAffine(SoftTarget& target, Vec2 tl, Vec2 tr, Vec2 bl, const SoftSource& source, Rect sourceRect,
                    SoftTint tint);

// The same with bilinear filtering (smooth when scaled), sampling only inside sourceRect.
void SoftCopySmooth(SoftTarget& target, Rect dest, const SoftSource& source, Rect sourceRect, SoftTint tint);

}  // namespace kp
