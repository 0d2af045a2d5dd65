/*
 * Passes each frame's step to the platform backend and queues the events raised, which reach the
 * listener only once that step is over.
 */
#include "engine/media/MediaPlayback.h"

#include "engine/media/MediaModule.h"

namespace kp {

MediaPlayback::MediaPlayback(PlaybackListener* owner) : listener(owner), backend(MakePlaybackBackend(*this)) {
  if (MediaModule* m = MediaModule::Current()) m->Add(this);
}

MediaPlayback::~MediaPlayback() {
  if (MediaModule* m = MediaModule::Current()) m->Remove(this);
}

void MediaPlayback::Raise(MediaEventType type, MediaErrorCode error) { pending.push_back({type, error}); }

void MediaPlayback::Update(double dt, bool isLockstep, double waitSeconds) {
  backend->Update(dt, isLockstep, waitSeconds);
  Deliver();
}

void MediaPlayback::Deliver() {
  if (pending.empty()) return;
  // An event raised by a listener inside the loop lands in pending, so the vector being walked
  // stays unchanged.
  delivering.swap(pending);
  for (const Pending& p : delivering)
    if (listener) listener->OnPlaybackEvent(*this, p.type, p.error);
  delivering.clear();
}

}  // namespace kp
