/*
 * Static accessors that forward to the clock and frame-rate fields of the current Engine, so
 * nothing is kept here and components need no engine pointer.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace kp {

float Time::DeltaTime() { return Engine::Current().deltaTime; }
float Time::UnscaledDeltaTime() { return Engine::Current().unscaledDeltaTime; }
double Time::GameTime() { return Engine::Current().gameTime; }
double Time::UnscaledTime() { return Engine::Current().unscaledTime; }
double Time::RealtimeSinceStartup() { return Engine::Current().realTime; }
uint64_t Time::FrameCount() { return Engine::Current().frameCount; }
float Time::TimeScale() { return Engine::Current().timeScale; }
// A negative scale is stored as 0, so -0.5 stops game time; there is no upper limit.
void Time::SetTimeScale(float scale) { Engine::Current().timeScale = scale < 0 ? 0 : scale; }
int Time::TargetFrameRate() { return Engine::Current().targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { Engine::Current().targetFrameRate = framesPerSecond; }

}  // namespace kp
