// Random input for soak runs (--monkey N, seeded by --seed): taps, drags, multi-finger touches, wheel
// turns, keys and pauses at random screen points, through the same input queue as scripts, and a
// summary of how the run went (longest frame, resident memory after warm-up and at the end).
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputState.h"

namespace kp {

// MonkeyPlayer
//   Update(now, screenSize, state)  queues what is due at clock value now (seconds); a gesture runs
//                                   over several frames, one event is one gesture or pause
//   IsFinished()                    every event played and the last gesture ended
//   NoteFrame(milliseconds, frame)  records a frame's length (the summary's longest frame)
//   Summary()                       one line: events, frames, longest frame, memory growth
// The secondary mouse button is never pressed (it saves screenshots into the user's pictures).
class MonkeyPlayer {
 public:
  MonkeyPlayer(int eventCount, uint64_t seed);

  void Update(double now, Vec2 screenSize, InputState& state);
  bool IsFinished() const { return played >= eventCount && steps.empty(); }
  int Played() const { return played; }
  void NoteFrame(double milliseconds, int64_t frame);
  std::string Summary() const;

 private:
  struct Step {
    double time;
    InputState::Event event;
  };
  void StartGesture(double now, Vec2 screenSize);
  Vec2 RandomPoint(Vec2 screenSize);
  double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random); }

  int eventCount;
  int played = 0;
  std::mt19937_64 random;
  double nextGesture = 0;
  std::vector<Step> steps;  // queued gesture events, in time order
  double longestFrame = 0;
  int64_t longestFrameNumber = 0;
  int64_t frames = 0;
  long residentAfterWarmUp = -1;
  long residentNow = -1;
};

// Resident memory of this process in bytes, or -1 where it cannot be read.
long ResidentBytes();

}  // namespace kp
