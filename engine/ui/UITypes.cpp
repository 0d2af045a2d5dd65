/*
 * Registers the user-interface types and ties the canvas render pass to the life of an engine
 * module, which also holds the font cache.
 */
#include "engine/ui/UITypes.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/ModuleContext.h"
#include "engine/core/Registry.h"
#include "engine/render/Painter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/UIWalk.h"

namespace kp {

void RegisterUITypes(Registry& r) {
  RectTransform::Register(r);
  Canvas::Register(r);
  Graphic::Register(r);
  Image::Register(r);
  Text::Register(r);
  UIGroup::Register(r);
  Button::Register(r);
  Slider::Register(r);
  LayoutGroup::Register(r);
  VerticalLayoutGroup::Register(r);
  HorizontalLayoutGroup::Register(r);
  RectMask::Register(r);
  PortraitLayout::Register(r);
  UIRaycaster::Register(r);
}

namespace {

class UIModule : public EngineModule {
 public:
  UIModule() : passId(AddRenderPass(100, DrawCanvases)) {}
  // Runs before the members are destroyed, so the pass is gone while fonts still exists.
  ~UIModule() override { RemoveRenderPass(passId); }

 private:
  // Declared before passId, so the cache is built before the pass is added.
  FontCache fonts;
  int passId;
};

}  // namespace

// Ownership passes to the host, whose release of the module ends the pass.
void InstallUI(ModuleContext& host) { host.AddModule(std::make_unique<UIModule>()); }

}  // namespace kp
