// Shared set-up of the event channel tests: a harness on a temporary assets folder with the game
// and event types registered, a Probe component that raises and records, and small builders of
// scene-file text.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>

#include "app/events/EventChannels.h"
#include "app/game/InteractableObject.h"
#include "app/game/LessonData.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"
#include "tests/support/Harness.h"

namespace kp::test {

// What probes recorded, in order.
std::vector<std::string>& Journal();

// Raises its events when told to, and records what reaches its operations in the journal.
class Probe : public Component {
 public:
  NoArgsEvent onFire;
  IntEvent onFireInt;
  Ref<SceneObject> watched;

  int counted = 0;

  void Fire() { onFire.Invoke(); }
  void Count() { ++counted; }
  void CountText(const std::optional<std::string>& text) { counted += text ? static_cast<int>(text->size()) : -1; }
  void CountPlainText(const std::string& text) { counted += static_cast<int>(text.size()); }
  void FireInt(int value) { onFireInt.Invoke(value); }
  void Record(const std::string& tag) { Journal().push_back(tag); }
  void Hit() { Journal().push_back("hit:" + GetObject().name); }
  void RecordInt(int value) { Journal().push_back("int:" + std::to_string(value)); }
  void RecordBool(bool value) { Journal().push_back(std::string("bool:") + (value ? "true" : "false")); }
  void RecordFloat(float value) { Journal().push_back("float:" + std::to_string(value)); }
  void RecordText(const std::optional<std::string>& text) {
    Journal().push_back("text:" + (text ? "'" + *text + "'" : "missing"));
  }
  void RecordPlainText(const std::string& text) { Journal().push_back("plain:'" + text + "'"); }
  void RecordComponent(Component* c) { Journal().push_back("component:" + (c ? c->GetObject().name : "none")); }
  void RecordElement(app::InteractableObject* o) {
    Journal().push_back("element:" + (o ? o->GetObject().name : "none"));
  }
  void RecordLesson(const app::LessonData& data) { Journal().push_back("lesson:" + data.toJSON()); }
  void RecordWatched() {
    SceneObject* o = watched.Get();
    Journal().push_back(o ? (o->name + (o->IsActiveInHierarchy() ? ":active" : ":inactive")) : "none");
  }

  static void Register(Registry& r);
};

// Registers the game and event types and the probe.
void RegisterEventTestTypes();

// A harness whose assets folder is a fresh temporary folder (files written with WriteAsset).
class EventsTest : public ::testing::Test {
 protected:
  EventsTest();
  explicit EventsTest(BootOptions options);
  // A fresh harness with these options (on the same assets folder).
  void Reboot(BootOptions options);
  void WriteAsset(const std::string& path, const std::string& text) const { assets.Write(path, text); }
  void WriteChannel(const std::string& path, const std::string& type) const {
    WriteAsset(path, R"({"type": ")" + type + R"(", "fields": {}})");
  }
  // Builds the scene into the active scene; fails the test on an error.
  void Build(const nlohmann::json& scene);
  template <class T>
  T* Component(const std::string& objectPath) {
    SceneObject* o = h->Find(objectPath);
    return o ? o->GetComponent<T>() : nullptr;
  }
  template <class T>
  T* Channel(const std::string& path) {
    return h->GetEngine().Assets().template Load<T>(path);
  }
  Probe* Log() { return Component<Probe>("Log"); }

  TempDir assets;
  std::unique_ptr<Harness> h;
};

}  // namespace kp::test
