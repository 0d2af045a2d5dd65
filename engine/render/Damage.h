// Inside of the render folder: where two frames' draw lists can differ on the screen, so that a
// screen drawn in memory redraws and presents only those parts.
#pragma once
#include <vector>

#include "engine/render/RenderInternal.h"

namespace kp {

// Fills `damage` with a few rectangles covering every pixel that drawing `after` may colour
// differently from drawing `before` on a width x height screen (empty: the frames are the same).
// False when the whole screen should be drawn: the lists differ in shape (a draw or clip more or
// less), the clear colour changed, or the changes cover most of the screen.
bool FindDamage(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width, int height,
                std::vector<PixelRect>& damage);

}  // namespace kp
