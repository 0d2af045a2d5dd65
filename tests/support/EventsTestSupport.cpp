/*
 * Carries an event test from scene text to a record of what was called. The JSON builders describe
 * objects and event targets, Build loads them through the harness, and Probe's operations are then
 * reached by their registered names. Its recording operations append to one journal shared by the
 * whole process, which the test reads back.
 */
#include "tests/support/EventScenes.h"

#include "app/events/EventsTypes.h"
#include "app/game/GameTypes.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"

namespace kp::test {

// Created on first use and kept until the process ends, so entries outlive a fixture unless
// cleared.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Probe::Register(Registry& r) {
  // Scene text refers to these strings, so renaming one also means changing the scenes and
  // LogTarget calls that use it.
  r.Add<Probe, kp::Component>("Probe")
      .Field("onFire", &Probe::onFire)
      .Field("onFireInt", &Probe::onFireInt)
      .Field("watched", &Probe::watched)
      .Operation("Fire", &Probe::Fire)
      .Operation("Count", &Probe::Count)
      .Operation("CountText", &Probe::CountText)
      .Operation("CountPlainText", &Probe::CountPlainText)
      .Operation("FireInt", &Probe::FireInt)
      .Operation("Record", &Probe::Record)
      .Operation("Hit", &Probe::Hit)
      .Operation("RecordInt", &Probe::RecordInt)
      .Operation("RecordBool", &Probe::RecordBool)
      .Operation("RecordFloat", &Probe::RecordFloat)
      .Operation("RecordText", &Probe::RecordText)
      .Operation("RecordPlainText", &Probe::RecordPlainText)
      .Operation("RecordComponent", &Probe::RecordComponent)
      .Operation("RecordElement", &Probe::RecordElement)
      .Operation("RecordLesson", &Probe::RecordLesson)
      .Operation("RecordWatched", &Probe::RecordWatched);
}

void RegisterEventTestTypes() {
  app::RegisterGameTypes(Registry::Get());
  app::RegisterEventsTypes(Registry::Get());
  Probe::Register(Registry::Get());
}

namespace {
// Overrides any assetsRoot the caller set, so the harness sees the files written with WriteAsset.
BootOptions WithAssets(BootOptions options, const TempDir& assets) {
  options.assetsRoot = assets.Path();
  return options;
}
}  // namespace

EventsTest::EventsTest() : EventsTest(BootOptions{}) {}

EventsTest::EventsTest(BootOptions options) {
  RegisterEventTestTypes();
  Journal().clear();
  // assets is declared before h, so the folder already exists here and outlasts the harness.
  h = std::make_unique<Harness>(WithAssets(std::move(options), assets));
}

void EventsTest::Reboot(BootOptions options) {
  // Destroys the old harness before the new one is constructed, so the two never overlap. The
  // journal keeps its entries across a reboot.
  h.reset();
  h = std::make_unique<Harness>(WithAssets(std::move(options), assets));
}

void EventsTest::Build(const nlohmann::json& scene) {
  std::vector<std::string> errors;
  bool isBuilt = h->BuildScene(scene.dump(), &errors);
  // A failed assertion returns from Build only; the calling test carries on.
  ASSERT_TRUE(isBuilt) << ::testing::PrintToString(errors);
}

nlohmann::json Object(const std::string& name, nlohmann::json components, bool isActive, nlohmann::json children) {
  return {
      {"name", name}, {"active", isActive}, {"components", std::move(components)}, {"children", std::move(children)}};
}

nlohmann::json Scene(nlohmann::json objects) { return {{"name", "Test"}, {"objects", std::move(objects)}}; }

nlohmann::json Target(const std::string& object, const std::string& operation, std::optional<nlohmann::json> argument) {
  nlohmann::json t = {{"target", object}, {"operation", operation}};
  // Without an argument the key is left out entirely, which is not the same as a null value.
  if (argument) t["argument"] = *argument;
  return t;
}

nlohmann::json LogTarget(const std::string& operation, std::optional<nlohmann::json> argument) {
  nlohmann::json t = Target("Log", operation, std::move(argument));
  // Names the component too: LogTarget("Record", "x") gives target "Log", operation "Record",
  // argument "x", component "Probe".
  t["component"] = "Probe";
  return t;
}

nlohmann::json RaiseTarget(const std::string& channel, std::optional<nlohmann::json> argument) {
  // The receiver is a channel asset given by path, not an object in the scene, hence "asset" in
  // place of "target".
  nlohmann::json t = {{"asset", channel}, {"operation", "Raise"}};
  if (argument) t["argument"] = *argument;
  return t;
}

}  // namespace kp::test
