#include "engine/EngineModules.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTypes.h"
#include "engine/catalog/CatalogTypes.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Registry.h"
#include "engine/devtools/DevTools.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputTypes.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/media/MediaModule.h"
#include "engine/media/MediaTypes.h"
#include "engine/mediaui/MediaUiTypes.h"
#include "engine/physics2d/Physics2DTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Screen.h"
#include "engine/scroll/ScrollTypes.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/StatsOverlay.h"
#include "engine/ui/UITypes.h"

namespace kp {

void RegisterEngineTypes(Registry& registry) {
  // One line per engine folder that has component or asset types.
  RegisterTweenTypes(registry);
  RegisterAudioTypes(registry);
  RegisterRenderTypes(registry);
  RegisterInputTypes(registry);
  RegisterPhysics2DTypes(registry);
  RegisterUITypes(registry);
  RegisterScrollTypes(registry);
  RegisterL10nTypes(registry);
  RegisterMediaTypes(registry);
  RegisterMediaUiTypes(registry);
  RegisterCatalogTypes(registry);
}

void RegisterEngineOptions(OptionRegistry& registry) {
  // One line per engine folder that reads flags.
  RegisterRenderOptions(registry);
  RegisterInputOptions(registry);
  RegisterCatalogOptions(registry);
  RegisterStatsOptions(registry);
  RegisterDevToolsOptions(registry);
}

void InstallEngineModules(ModuleContext& host) {
  // One line per engine folder that runs in the frame, in dependency order.
  InstallStats(host);
  InstallTweens(host);
  InstallRender(host);
  InstallUI(host);
  InstallAudio(host);
  InstallMedia(host);
  InstallInput(host);
  InstallStatsOverlay(host);  // reads F3 after the input system, draws with the ui's fonts
  InstallCatalog(host);
  InstallL10n(host);
  InstallDevTools(host);  // last: a tool runs with every module in place
}

}  // namespace kp
