#include "engine/media/MediaModule.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/ModuleContext.h"
#include "engine/media/MediaPlayback.h"
#include "engine/media/PlaybackBackend.h"

namespace kp {

namespace {
MediaModule* current = nullptr;
constexpr double kMaxLead = 0.1;  // a stalled frame is not the usual way to the screen

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A running average that a single stalled frame barely moves.
void Average(double& average, double sample) {
  sample = std::clamp(sample, 0.0, kMaxLead);
  average = average == 0 ? sample : average + (sample - average) * 0.1;
}
}  // namespace

MediaModule::MediaModule(Engine& e, bool isLockstepOn) : engine(e), isLockstep(isLockstepOn) {
  current = this;
  systemId = engine.AddSystem(FramePhase::Async, [this] {
    stepTime = SteadySeconds();
    if (lastStepTime >= 0) Average(frameInterval, stepTime - lastStepTime);
    lastStepTime = stepTime;
    Step(engine.unscaledDeltaTime);
  });
  // The render phase presents the frame (waiting for the display's refresh where it syncs to it).
  presentedSystemId = engine.AddSystem(FramePhase::EndOfFrame, [this] {
    if (stepTime < 0) return;
    Average(presentationDelay, SteadySeconds() - stepTime);
    stepTime = -1;
  });
}

MediaModule::~MediaModule() {
  engine.RemoveSystem(systemId);
  engine.RemoveSystem(presentedSystemId);
  if (current == this) current = nullptr;
  // Playbacks still alive (owned by code outside any scene) keep working, just without updates.
  playbacks.clear();
  JoinMediaWorkers(2.0);
}

MediaModule* MediaModule::Current() { return current; }

void MediaModule::Add(MediaPlayback* playback) { playbacks.push_back(playback); }

void MediaModule::Remove(MediaPlayback* playback) { std::erase(playbacks, playback); }

void MediaModule::Step(double dt) {
  ReapMediaWorkers();
  // Listeners may open or destroy players while events are raised: walk a copy, skip the gone.
  stepping = playbacks;
  for (MediaPlayback* p : stepping) {
    if (std::find(playbacks.begin(), playbacks.end(), p) == playbacks.end()) continue;
    p->Update(dt, isLockstep, waitSeconds);
  }
}

// Pictures stay I420 by default: the renderer converts them only when drawn (on the GPU, or in
// the software renderer's copy), which measured cheaper headless than converting every picture.
void InstallMedia(ModuleContext& host) {
  host.AddModule(std::make_unique<MediaModule>(host.GetEngine(), host.GetEngine().Options().isSimulatedClock));
}

}  // namespace kp
