#include "engine/tween/TweenSystem.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/ModuleContext.h"
#include "engine/tween/TweenEngine.h"

namespace kp {

TweenEngine& InstallTweens(Engine& engine) {
  if (TweenEngine* e = TweenEngine::Current(); e && e->Owner() == &engine) return *e;
  // The frame systems share ownership; the engine's system list is destroyed with the engine,
  // taking the tween engine (and its callbacks) with it.
  auto tweens = std::make_shared<TweenEngine>();
  tweens->SetOwner(&engine);
  engine.AddSystem(FramePhase::Input, [tweens] { tweens->BeginFrame(); });
  engine.AddSystem(FramePhase::Tweens,
                   [tweens, &engine] { tweens->Update(engine.deltaTime, engine.unscaledDeltaTime); });
  return *tweens;
}

void InstallTweens(ModuleContext& host) { InstallTweens(host.GetEngine()); }

}  // namespace kp
