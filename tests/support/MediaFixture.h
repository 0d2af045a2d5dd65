// Shared pieces of the media tests: a harness with the media types registered and an event log.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/media/MediaModule.h"
#include "engine/media/MediaPlayer.h"
#include "tests/support/Harness.h"
#include "tests/support/TestVideos.h"

namespace kp::test {

// Every event of a player, in order, with the frame it came in.
struct MediaEventLog {
  struct Entry {
    MediaEventType type;
    MediaErrorCode error;
    uint64_t frame;
  };
  std::vector<Entry> entries;

  void Attach(MediaPlayer& player) {
    player.onMediaEvent.AddListener([this](MediaPlayer* const&, const MediaEventType& type, const MediaErrorCode& e) {
      entries.push_back({type, e, Engine::Current().frameCount});
    });
  }
  int Count(MediaEventType type) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& x) { return x.type == type; }));
  }
  bool Has(MediaEventType type) const { return Count(type) > 0; }
  std::vector<MediaEventType> Types() const {
    std::vector<MediaEventType> out;
    for (const Entry& e : entries) out.push_back(e.type);
    return out;
  }
  void Clear() { entries.clear(); }
};

class MediaTest : public ::testing::Test {
 protected:
  MediaPlayer* NewPlayer(const std::string& name = "Player") {
    MediaPlayer* p = h.Add<MediaPlayer>(name);
    log.Attach(*p);
    return p;
  }
  // Steps until the condition holds, at most maxFrames frames (the harness's StepUntil).
  bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600) {
    return h.StepUntil(condition, maxFrames);
  }

  Harness h;
  MediaEventLog log;
};

}  // namespace kp::test
