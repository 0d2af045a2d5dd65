/*
 * Passes a URL on to whichever video player is published at that moment. The player is looked up
 * on each call and not stored, so a card needs no reference to it and a replaced player is picked
 * up.
 */
#include "app/home/VideoRequestRelay.h"

#include "app/video/VideoPlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void VideoRequestRelay::Play(const std::string& url) {
  VideoPlayerController* player = VideoPlayerController::Instance.Get();
  if (!player) {
    Log::Error("VideoRequestRelay: no VideoPlayerController in the scene; " + url + " was not played");
    return;
  }
  player->Play(url);
}

void VideoRequestRelay::Register(Registry& r) {
  r.Add<VideoRequestRelay, Component>("VideoRequestRelay")
      .Operation("Play", &VideoRequestRelay::Play, "the scene's video player plays the URL; no player: logs an error");
}

}  // namespace kp::app
