// Headless test harness: boots the engine with the simulated clock (1/60 s per frame), a fresh data
// folder and a log capture; builds objects in code or loads scenes from JSON text; steps frames.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Boot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace kp::test {

// A temporary folder removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path; }
  std::string File(const std::string& name) const { return path + "/" + name; }
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::string path;
};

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
  double Now() { return GetEngine().realTime; }

 private:
  TempDir temp;
  std::unique_ptr<LogCapture> capture;
  std::unique_ptr<EngineHost> host;
};

}  // namespace kp::test
