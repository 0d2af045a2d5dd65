// Inside of the render folder: where two frames' draw lists can differ on the screen, so that a
// screen drawn in memory redraws and presents only those parts.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/RenderInternal.h"

namespace kp {

// Fills `damage` with a few rectangles covering every pixel that drawing `after` may colour
// differently from drawing `before` on a width x height screen (empty: the frames are the same).
// False when the whole screen should be drawn: the lists differ in shape (a draw or clip more or
// less), the clear colour changed, or the changes cover most of the screen.
bool FindDamage(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width, int height,
                std::vector<PixelRect>& damage);

// Fills `covers` with, for each command of the list, every pixel it can colour on a width x height
// screen (its corners with a pixel to spare, inside its clip; the screen for a clear; empty for
// clips and resets), and `isStill` with whether each draw and clear is the same as in `before` in
// a clip that is the same too (all false when the lists differ in shape), and `hidden` with the
// pixels each draw surely overwrites whatever lay there (an upright opaque picture drawn plain by
// nearest pixel, or an opaque fill, outside any clip; empty otherwise).
void FindCovers(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width, int height,
                std::vector<PixelRect>& covers, std::vector<uint8_t>& isStill, std::vector<PixelRect>& hidden);

}  // namespace kp
