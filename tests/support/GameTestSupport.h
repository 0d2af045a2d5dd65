// Test pieces for touch input: a touchable element that journals its touch calls, and a fixture
// with a main camera (10 world units tall over the 1366x1024 screen) and a PlayerInput.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game/GameTypes.h"
#include "app/game/InteractableObject.h"
#include "app/game/PlayerInput.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/input/Input.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "tests/support/Harness.h"

namespace kp::test {

inline std::vector<std::string>& TouchJournal() {
  static std::vector<std::string> journal;
  return journal;
}

// "tag:Started", "tag:Touching", "tag:Finished" for each call, and the last position passed.
class JournalTouchable : public app::InteractableObject {
 public:
  std::string tag = "element";
  Vec3 lastPosition;
  void OnTouchStarted(Vec3 p) override { Note("Started", p); }
  void OnTouching(Vec3 p) override { Note("Touching", p); }
  void OnTouchFinished(Vec3 p) override { Note("Finished", p); }
  void Note(const char* what, Vec3 p) {
    lastPosition = p;
    TouchJournal().push_back(tag + ":" + what);
  }
  static void Register(Registry& r) {
    r.Add<JournalTouchable, app::InteractableObject>("JournalTouchable").Field("tag", &JournalTouchable::tag);
  }
};

class TouchTest : public ::testing::Test {
 public:
  static constexpr float kPixelsPerUnit = 1024.0f / 10.0f;

  TouchTest() {
    app::RegisterGameTypes(Registry::Get());
    JournalTouchable::Register(Registry::Get());
    TouchJournal().clear();
  }

  // A scene with a main camera, a PlayerInput and the given extra objects (JSON object list text).
  void Build(const std::string& objects, float touchAreaSize = 1) {
    std::string json = R"({"name": "Touch", "objects": [
      {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Input", "components": [{"type": "PlayerInput", "touchAreaSize": )" +
                       std::to_string(touchAreaSize) + "}]}" + (objects.empty() ? "" : ",") + objects + "]}";
    std::vector<std::string> errors;
    ASSERT_TRUE(h.BuildScene(json, &errors)) << (errors.empty() ? "" : errors.front());
    input = h.Find("Input")->GetComponent<app::PlayerInput>();
    h.Step();  // started: multi-touch on
  }

  // A touchable circle element named tag at (x, y).
  static std::string Element(const std::string& tag, float x, float y, float radius = 0.5f) {
    return R"({"name": ")" + tag + R"(", "transform": {"position": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(, 0]}, "components": [{"type": "CircleCollider2D", "radius": )" + std::to_string(radius) +
           R"(}, {"type": "JournalTouchable", "tag": ")" + tag + R"("}]})";
  }

  // Screen pixels (top left origin) of a world point on z = 0.
  static Vec2 Screen(float x, float y) { return {683 + x * kPixelsPerUnit, 512 - y * kPixelsPerUnit}; }

 protected:
  JournalTouchable* Touchable(const std::string& path) { return h.Find(path)->GetComponent<JournalTouchable>(); }

  void Press(int finger, Vec2 at) {
    Input::SimulatePress(finger, at);
    h.Step();
  }
  void Move(int finger, Vec2 at) {
    Input::SimulateMove(finger, at);
    h.Step();
  }
  void Release(int finger, Vec2 at) {
    Input::SimulateRelease(finger, at);
    h.Step();
  }

  std::vector<std::string>& Journal() { return TouchJournal(); }

  Harness h;
  app::PlayerInput* input = nullptr;
};

}  // namespace kp::test
