// Headless test harness: boots the engine with the simulated clock (1/60 s per frame), a fresh data
// folder and a log capture; builds objects in code or loads scenes from JSON text; steps frames.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Boot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/support/TempDir.h"

namespace kp::test {

class Harness {
 public:
  // Options may set anything; headless, simulated clock and the data folder are filled in.
  explicit Harness(BootOptions options = {});
  ~Harness();

  Engine& GetEngine() { return host->GetEngine(); }
  EngineHost& Host() { return *host; }
  LogCapture& Log() { return *capture; }
  const TempDir& Temp() const { return temp; }

  SceneObject* Create(const std::string& name, SceneObject* parent = nullptr);
  template <class T>
  T* Add(const std::string& objectName, SceneObject* parent = nullptr) {
    return Create(objectName, parent)->AddComponent<T>();
  }

  // Builds a scene document (JSON text) into the active scene now. False with errors filled in.
  bool BuildScene(const std::string& json, std::vector<std::string>* errors = nullptr);
  // Writes the text to a temp file and loads it as the next scene (at the end of the next frame).
  void LoadSceneText(const std::string& json, const std::string& fileName = "scene.json");
  SceneObject* Find(const std::string& path);

  void Step(int frames = 1);
  // Steps until at least this much more simulated time has passed.
  void StepSeconds(double seconds);
  // Steps frames until done() holds, at most maxFrames; true when it held. Downloads, decoding and
  // audio run on worker threads, so each frame yields a little to them; the outcome never depends
  // on how long a frame takes.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 20000);
  double Now() { return GetEngine().realTime; }

 private:
  TempDir temp;
  std::unique_ptr<LogCapture> capture;
  std::unique_ptr<EngineHost> host;
};

// The same, for helpers that hold the harness.
inline bool StepUntil(Harness& h, const std::function<bool()>& done, int maxFrames = 20000) {
  return h.StepUntil(done, maxFrames);
}

}  // namespace kp::test
