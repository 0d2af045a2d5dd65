#include "engine/media/MediaModule.h"

#include <algorithm>

#include "engine/core/ModuleContext.h"
#include "engine/core/Engine.h"
#include "engine/media/MediaDecoder.h"
#include "engine/media/MediaPlayback.h"

namespace kp {

namespace {
MediaModule* current = nullptr;
}

MediaModule::MediaModule(Engine& e, bool isLockstepOn) : engine(e), isLockstep(isLockstepOn) {
  current = this;
  systemId = engine.AddSystem(FramePhase::Async, [this] { Step(engine.unscaledDeltaTime); });
}

MediaModule::~MediaModule() {
  engine.RemoveSystem(systemId);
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
