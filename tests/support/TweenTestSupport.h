// A bare TweenEngine driven by a fixed step, for tests that need no scene.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/tween/TweenEngine.h"

namespace kp::test {

constexpr float kStep = 1.0f / 60.0f;

class TweenClock : public ::testing::Test {
 protected:
  TweenClock() { Log::SetEcho(std::getenv("KP_TEST_LOG") != nullptr); }
  LogCapture log;
  TweenEngine engine;
  double now = 0;  // simulated seconds after the tweens under test were made
  struct Event {
    std::string name;
    double time;
  };
  std::vector<Event> events;

  void Step(float dt = kStep, float unscaled = -1) {
    now += dt;
    engine.Update(dt, unscaled < 0 ? dt : unscaled);
  }
  // Steps until `seconds` have passed in total.
  void RunUntil(double seconds) {
    while (now < seconds - 1e-6) Step();
  }
  TweenCallback Record(const char* name) {
    return [this, name] { events.push_back({name, now}); };
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.name);
    return out;
  }
  const Event* Find(const std::string& name) const {
    for (auto& e : events)
      if (e.name == name) return &e;
    return nullptr;
  }
  Tween FloatTween(float& value, float end, float duration) {
    return engine.To([&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }
};

}  // namespace kp::test
