// The frame loop, clocks, object ownership and scene switching. One engine per process, main thread.
//
// Frame order: Input systems; clocks advance; OnStart of unstarted components; OnFrame; routines
// whose wait is due; Tween systems; Async systems (completions report here); Render systems;
// end of frame (deferred destroys, a requested scene change, EndOfFrame systems such as captures).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Options.h"

namespace kp {

class Component;
class SceneObject;
class Scene;
class SceneManager;
class RoutineScheduler;
class AssetStore;

enum class FramePhase { Input, Tweens, Async, Render, EndOfFrame };

struct EngineOptions {
  bool isSimulatedClock = false;  // fixed step per frame, as fast as possible
  double fixedStep = 1.0 / 60.0;
  bool isHeadless = false;
  std::string assetsRoot = "assets";
  Options flags;  // the command line's flags, for code that reads its own (see engine/core/Options.h)
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();
  const EngineOptions& Options() const { return options; }

  // Tears down every scene object (with their disable and destroy calls); the engine stays usable.
  void Shutdown();
  // Runs one frame in the documented order.
  void Step();
  // Runs frames until Quit() (or, when maxRealSeconds >= 0, until that much real time passed). In a
  // browser it returns at once and the page's animation frames run them (engine/core/FrameLoop.h).
  void Run(double maxRealSeconds = -1);
  void Quit() { isQuitRequested = true; }
  bool IsQuitRequested() const { return isQuitRequested; }
  // Takes back a quit asked for in this frame (soak runs that must go on).
  void CancelQuit() { isQuitRequested = false; }
  // Wall seconds the last finished frame's work took (input to end of frame, without the wait for
  // the next frame, nor the lockstep waits noted in it), for the frame statistics.
  double LastFrameSeconds() const { return lastFrameSeconds; }
  // Time this frame spent blocked for the simulated clock's sake (a video picture that belongs to
  // the frame, still being decoded): a headless run's artefact, never a real-clock frame's work.
  void NoteLockstepWait(double seconds) { lockstepWaitSeconds += seconds; }

  // Hooks of the engine's own modules into the frame. Returns an id for RemoveSystem. A system added
  // during a phase first runs in the next phase run; one removed during a phase is not called again.
  using System = std::function<void()>;
  int AddSystem(FramePhase phase, System system);
  void RemoveSystem(int id);
  // Runs once at the end of the current frame.
  void AtEndOfFrame(std::function<void()> work);

  SceneManager& Scenes() { return *scenes; }
  RoutineScheduler& Routines() { return *routines; }
  AssetStore& Assets() { return *assets; }

  // Clocks
  float deltaTime = 0, unscaledDeltaTime = 0;
  double gameTime = 0, unscaledTime = 0, realTime = 0;
  uint64_t frameCount = 0;
  float timeScale = 1;
  int targetFrameRate = 60;

  // Object bookkeeping used by SceneObject and Component.
  SceneObject* NewObject();
  void QueueDestroy(SceneObject* object);
  void QueueDestroy(Component* component);
  void ComponentBecameLive(Component* component);
  void ComponentLeftLive(Component* component);
  void DestroyObjectNow(SceneObject* object);  // immediate teardown, used by scene unload
  size_t ObjectCount() const { return objects.size(); }

 private:
  void AdvanceClocks();
  void RunStarts();
  void RunFrames();
  void RunSystems(FramePhase phase);
  void EndOfFrame();
  void FlushDestroys();
  void CompactFrameList();

  EngineOptions options;
  Engine* previousEngine = nullptr;  // a nested engine (tests) hands "current" back when it goes
  bool isQuitRequested = false;
  double lastRealSample = -1;
  double lastFrameSeconds = 0;
  double lockstepWaitSeconds = 0;  // in the frame being run

  static constexpr size_t kPhaseCount = static_cast<size_t>(FramePhase::EndOfFrame) + 1;
  std::array<CallbackList<System>, kPhaseCount> systems;  // one list per phase
  int nextSystemId = 1;
  std::vector<std::function<void()>> endOfFrameWork;

  std::vector<std::unique_ptr<SceneObject>> objects;  // every live object; index kept in a side map
  std::vector<Component*> frameList;
  bool isFrameListDirty = false;
  std::vector<Ref<Component>> startQueue;
  std::vector<Ref<SceneObject>> destroyObjects;
  std::vector<Ref<Component>> destroyComponents;

  std::unique_ptr<SceneManager> scenes;
  std::unique_ptr<RoutineScheduler> routines;
  std::unique_ptr<AssetStore> assets;
};

}  // namespace kp
