// Installs the engine-wide TweenEngine into the frame loop: it begins each frame in the input
// phase and updates in the Tweens phase with the frame's game and unscaled deltas. The tween
// engine lives as long as the kp::Engine it was installed in (it goes with the engine's systems,
// after every scene object is gone).
#pragma once

namespace kp {

class Engine;
class ModuleContext;
class TweenEngine;

// Returns the tween engine of this kp::Engine (made on the first call).
TweenEngine& InstallTweens(Engine& engine);
// The module installer's form, for InstallEngineModules.
void InstallTweens(ModuleContext& host);

}  // namespace kp
