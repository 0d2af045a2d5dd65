// The engine's clocks as seen by components: game time (scaled), unscaled time, real time.
#pragma once
#include <cstdint>

namespace kp {

class Time {
 public:
  static float DeltaTime();          // game seconds of this frame (time scale applied)
  static float UnscaledDeltaTime();  // seconds of this frame, no time scale
  static double GameTime();          // game seconds since start
  static double UnscaledTime();      // seconds since start, no time scale
  static double RealtimeSinceStartup();
  static uint64_t FrameCount();
  static float TimeScale();
  static void SetTimeScale(float scale);  // 0 stops game time
  static int TargetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace kp
