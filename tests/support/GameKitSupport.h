// A recorder component whose operations journal the events wired to them, and a fixture that builds
// a scene with a main camera (10 world units tall over the 1366x1024 screen) around given objects.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game/GameTypes.h"
#include "engine/core/Component.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "tests/support/Harness.h"

namespace kp::test {

inline std::vector<std::string>& KitJournal() {
  static std::vector<std::string> journal;
  return journal;
}

// Note(text) journals the text; NoteTransform(t) journals t's object name ("none" without one).
class Recorder : public Component {
 public:
  void Note(const std::string& text) { KitJournal().push_back(text); }
  void NoteTransform(Transform* t) { KitJournal().push_back(t ? t->GetObject().name : "none"); }
  static void Register(Registry& r) {
    r.Add<Recorder, Component>("Recorder")
        .Operation("Note", &Recorder::Note)
        .Operation("NoteTransform", &Recorder::NoteTransform);
  }
};

class KitTest : public ::testing::Test {
 public:
  KitTest() {
    app::RegisterGameTypes(Registry::Get());
    Recorder::Register(Registry::Get());
    KitJournal().clear();
  }

  void Build(const std::string& objects, bool withCamera = true) {
    std::string json = R"({"name": "Kit", "objects": [{"name": "Rec", "components": [{"type": "Recorder"}]})";
    if (withCamera)
      json += R"(, {"name": "Main Camera", "transform": {"position": [0, 0, -10]},
                  "components": [{"type": "Camera", "orthographicSize": 5}]})";
    json += (objects.empty() ? "" : ", ") + objects + "]}";
    std::vector<std::string> errors;
    ASSERT_TRUE(h.BuildScene(json, &errors)) << (errors.empty() ? "" : errors.front());
  }

  // Wiring of one event to the recorder's Note with a fixed text.
  static std::string Note(const std::string& text) {
    return R"({"target": "Rec", "component": "Recorder", "operation": "Note", "argument": ")" + text + R"("})";
  }
  // Screen pixels (top left origin) of a world point on z = 0.
  static Vec2 Screen(float x, float y) { return {683 + x * 102.4f, 512 - y * 102.4f}; }

 protected:
  std::vector<std::string>& Journal() { return KitJournal(); }
  Harness h;
};

}  // namespace kp::test
