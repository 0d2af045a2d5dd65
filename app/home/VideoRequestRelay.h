// Hands an episode URL from a card of the episode list to the current scene's video player. Cards
// are made from a prefab, whose wiring cannot point at objects of the scene it is placed in.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace kp {
class Registry;
}

namespace kp::app {

// VideoRequestRelay (on the card's root, wired from its LevelButton's onVideoSelected)
//   No fields. Operations: Play(url) (VideoPlayerController.Instance plays url; without one an
//   error is logged and nothing plays).
class VideoRequestRelay : public Component {
 public:
  void Play(const std::string& url);
  static void Register(Registry& r);
};

}  // namespace kp::app
