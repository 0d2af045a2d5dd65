#include "engine/render/RenderTypes.h"
#include "engine/core/RegistryBuilder.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace kp {

void RegisterRenderTypes(Registry& r) {
  // Texture: a picture asset, loaded by path (.png, .jpg, .jpeg).
  r.Add<Texture, Asset>("Texture");
  Camera::Register(r);
  Renderer::Register(r);
  SpriteRenderer::Register(r);
}

}  // namespace kp
