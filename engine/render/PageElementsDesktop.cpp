#include "engine/render/PageElements.h"
#include "engine/render/Texture.h"

namespace kp {

// Natively every picture comes decoded into memory: no page, no elements under the window.
bool Texture::UpdateFromElement(int) { return false; }
std::unique_ptr<Texture> Texture::CreatePageHole() { return nullptr; }
void PreparePageCanvas() {}
void PlacePageElement(int, Rect) {}

}  // namespace kp
