// The data of one episode card of the home screen's list.
#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace kp::app {

// ScrollViewItemModel: contentID (0-based episode index), levelIcon (the preview picture), url (the
// episode URL), isAvailable (the episode has a video and can be chosen).
struct ScrollViewItemModel {
  int contentID = 0;
  Ref<Texture> levelIcon;
  std::string url;
  bool isAvailable = false;
};

}  // namespace kp::app
