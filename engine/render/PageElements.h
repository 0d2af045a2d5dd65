// In a browser the page can show elements of its own (a <video>) under the engine's canvas, through
// holes the engine draws (Texture::CreatePageHole): the browser composes them, and whatever the
// engine draws above a hole shows above the element. Natively there is no page: nothing happens.
#pragma once
#include "engine/core/Math.h"

namespace kp {

// Before the window opens: the canvas gets an alpha channel, so that a hole shows what lies under it.
void PreparePageCanvas();
// Places the page's element `element` under the canvas at a rectangle of the screen (pixels from
// the top left), for this frame and on until placed again.
void PlacePageElement(int element, Rect screenRect);

}  // namespace kp
