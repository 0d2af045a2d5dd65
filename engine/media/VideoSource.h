// Base of the components that own a playback whose picture a MediaDisplay can draw: the
// streaming MediaPlayer and the engine's VideoPlayer.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/media/MediaPlayback.h"

namespace kp {

class Registry;

class VideoSource : public Component {
 public:
  MediaPlayback& Playback() { return playback; }
  const MediaPlayback& Playback() const { return playback; }
  static void Register(Registry& r);

 protected:
  explicit VideoSource(PlaybackListener* listener) : playback(listener) {}
  // Relative paths are looked up in the asset folders (downloaded content first); URLs and
  // absolute paths pass unchanged.
  static std::string ResolveMediaPath(const std::string& path);

 private:
  MediaPlayback playback;
};

}  // namespace kp
