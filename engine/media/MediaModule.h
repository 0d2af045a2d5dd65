// The media module: updates every playback once per frame (in the Async phase), after routines
// and tweens, so that media events reach components on the main thread like any completion.
#pragma once
#include <vector>

#include "engine/core/EngineModule.h"

namespace kp {

class Engine;
class ModuleContext;
class MediaPlayback;

class MediaModule : public EngineModule {
 public:
  // Lockstep (the simulated clock): media time moves with the frame time exactly and each frame
  // waits, up to waitSeconds of real time, for the decoder's picture instead of skipping it.
  MediaModule(Engine& engine, bool isLockstep);
  ~MediaModule() override;

  // The installed module, or null.
  static MediaModule* Current();

  bool IsLockstep() const { return isLockstep; }
  void SetLockstep(bool isOn) { isLockstep = isOn; }
  double WaitSeconds() const { return waitSeconds; }
  void SetWaitSeconds(double seconds) { waitSeconds = seconds; }

  void Add(MediaPlayback* playback);
  void Remove(MediaPlayback* playback);
  // One frame of every playback; the module's Async system.
  void Step(double dt);

 private:
  Engine& engine;
  int systemId = 0;
  bool isLockstep;
  double waitSeconds = 10;
  std::vector<MediaPlayback*> playbacks;
  std::vector<MediaPlayback*> stepping;
};

void InstallMedia(ModuleContext& host);

}  // namespace kp
