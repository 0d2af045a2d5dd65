// Registers the render folder's types: Camera, Renderer, SpriteRenderer, Texture.
#pragma once

namespace kp {
class Registry;
void RegisterRenderTypes(Registry& registry);
}  // namespace kp
