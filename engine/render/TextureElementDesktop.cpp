#include "engine/render/Texture.h"

namespace kp {

// Natively every picture comes decoded into memory: no page, no <video> elements.
bool Texture::UpdateFromElement(int) { return false; }

}  // namespace kp
