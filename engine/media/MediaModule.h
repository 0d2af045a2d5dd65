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

  // Seconds from choosing a picture (this module's step) to the middle of the time its frame is on
  // screen: from the step to the frame's presentation, plus half a frame interval, averaged over
  // recent frames; 0 in lockstep. A playback following its sound picks the picture for the sound
  // that will be heard then.
  double PresentationLead() const { return isLockstep ? 0.0 : presentationDelay + frameInterval / 2; }

  void Add(MediaPlayback* playback);
  void Remove(MediaPlayback* playback);
  // One frame of every playback; the module's Async system.
  void Step(double dt);

 private:
  Engine& engine;
  int systemId = 0, presentedSystemId = 0;
  bool isLockstep;
  double stepTime = -1;  // steady seconds of this frame's step, -1 once presented
  double lastStepTime = -1;
  double presentationDelay = 0, frameInterval = 0;  // running averages, seconds
  double waitSeconds = 10;
  std::vector<MediaPlayback*> playbacks;
  std::vector<MediaPlayback*> stepping;
};

void InstallMedia(ModuleContext& host);

}  // namespace kp
