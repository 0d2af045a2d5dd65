/*
 * Runs the frame loop and owns the scene objects. Step drives each phase in order. A component
 * that goes live waits in startQueue for OnStart, then holds a slot in frameList until
 * ComponentLeftLive clears it. Destroy requests are queued and carried out in EndOfFrame, before a
 * pending scene change is applied.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/AssetStore.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace kp {
namespace {
Engine* currentEngine = nullptr;
double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine::Engine(EngineOptions opts) : options(std::move(opts)) {
  previousEngine = currentEngine;
  // Set before the members below are built, so code in their constructors already finds this
  // engine through Current().
  currentEngine = this;
  RegisterCoreTypes(Registry::Get());
  routines = std::make_unique<RoutineScheduler>();
  assets = std::make_unique<AssetStore>(options.assetsRoot);
  scenes = std::make_unique<SceneManager>();
}

void Engine::Shutdown() {
  scenes->UnloadActive();
  FlushDestroys();
  while (!objects.empty()) DestroyObjectNow(objects.back().get());
}

Engine::~Engine() {
  // Objects go first because tearing them down stops their routines through Routines(), which must
  // still exist.
  Shutdown();
  for (auto& phase : systems) phase.RemoveAll();
  routines.reset();
  assets.reset();
  scenes.reset();
  // Handed back only if this engine still holds it, so ending an outer engine leaves a nested one
  // current.
  if (currentEngine == this) currentEngine = previousEngine;
}

Engine& Engine::Current() { return *currentEngine; }
bool Engine::HasCurrent() { return currentEngine != nullptr; }

int Engine::AddSystem(FramePhase phase, System system) {
  // One id sequence serves all phases, so RemoveSystem needs no phase and can stop at its first
  // match.
  systems[static_cast<size_t>(phase)].Add(nextSystemId, std::move(system));
  return nextSystemId++;
}

void Engine::RemoveSystem(int id) {
  for (auto& phase : systems)
    if (phase.Remove(id)) return;
}

void Engine::AtEndOfFrame(std::function<void()> work) { endOfFrameWork.push_back(std::move(work)); }

void Engine::RunSystems(FramePhase phase) { systems[static_cast<size_t>(phase)].Invoke(); }

void Engine::AdvanceClocks() {
  // Counted before the clocks are set, so the first simulated frame already stands at one
  // fixedStep; at 1/60, frame 120 gives a realTime of 2 seconds.
  ++frameCount;
  double step;
  if (options.isSimulatedClock) {
    // From the frame count, so that long runs do not drift by accumulated rounding.
    step = options.fixedStep;
    realTime = static_cast<double>(frameCount) * options.fixedStep;
  } else {
    double now = SteadySeconds();
    // The first sample is its own reference, which makes the first frame's step 0.
    if (lastRealSample < 0) lastRealSample = now;
    // After a 2 second stall the step is 0.333, while realTime still moves on by the full 2
    // seconds.
    step = std::min(now - lastRealSample, 1.0 / 3.0);  // a stall does not become one giant step
    realTime += now - lastRealSample;
    lastRealSample = now;
  }
  unscaledDeltaTime = static_cast<float>(step);
  deltaTime = static_cast<float>(step * timeScale);
  unscaledTime += step;
  gameTime += step * timeScale;
}

void Engine::Step() {
  double frameStart = SteadySeconds();
  lockstepWaitSeconds = 0;
  RunSystems(FramePhase::Input);
  AdvanceClocks();
  RunStarts();
  RunFrames();
  routines->Resume(frameCount, gameTime, realTime);
  RunSystems(FramePhase::Tweens);
  RunSystems(FramePhase::Async);
  RunSystems(FramePhase::Render);
  EndOfFrame();
  double spent = SteadySeconds() - frameStart;
  // Of 20 ms spent with 15 ms noted through NoteLockstepWait, 5 ms is reported.
  lastFrameSeconds = std::max(0.0, spent - lockstepWaitSeconds);
  if (!options.isSimulatedClock && targetFrameRate > 0) {
    // At 60 frames per second the budget is about 16.7 ms, so a frame that took 10 ms sleeps for
    // about 6.7 ms.
    double budget = 1.0 / targetFrameRate;
    if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
  }
}

void Engine::Run(double maxRealSeconds) {
  while (!isQuitRequested) {
    // Compared with the engine's total realTime, not the time since this call; on a simulated
    // clock that is simulated time.
    if (maxRealSeconds >= 0 && realTime >= maxRealSeconds) break;
    Step();
  }
}

void Engine::RunStarts() {
  // Components that go live during a start are started in the same pass.
  for (size_t i = 0; i < startQueue.size(); ++i) {
    Component* c = startQueue[i].Get();
    if (!c) continue;
    if (!c->isLive) {
      c->isStartQueued = false;  // queued again when it goes live
      continue;
    }
    c->isStartQueued = false;
    if (c->stage == Component::Stage::Started) continue;
    // Advanced before the call, so a component that switches itself off and on inside OnStart gets
    // a frame slot from ComponentBecameLive instead of a second start.
    c->Advance(Component::Stage::Started);
    c->OnStart();
    // OnStart may have switched the component off, or already earned it a slot.
    if (c->isLive && c->frameIndex < 0) {
      c->frameIndex = static_cast<int>(frameList.size());
      frameList.push_back(c);
    }
  }
  startQueue.clear();
}

void Engine::RunFrames() {
  // The count is fixed up front: a component that joins during the pass gets its first OnFrame
  // next frame. Slots cleared meanwhile read as null and are skipped.
  size_t count = frameList.size();
  for (size_t i = 0; i < count; ++i)
    if (Component* c = frameList[i]) c->OnFrame();
  CompactFrameList();
}

void Engine::CompactFrameList() {
  if (!isFrameListDirty) return;
  isFrameListDirty = false;
  // Packs in place and keeps the order: [A, null, C] becomes [A, C], and C's frameIndex goes from
  // 2 to 1.
  size_t kept = 0;
  for (Component* c : frameList)
    if (c) {
      c->frameIndex = static_cast<int>(kept);
      frameList[kept++] = c;
    }
  frameList.resize(kept);
}

void Engine::ComponentBecameLive(Component* c) {
  if (c->isLive) return;
  // Set before OnEnable, so that a SetEnabled(false) inside it reaches ComponentLeftLive.
  c->isLive = true;
  c->OnEnable();
  if (!c->isLive) return;  // disabled itself
  if (c->stage != Component::Stage::Started) {
    if (!c->isStartQueued) {
      c->isStartQueued = true;
      startQueue.emplace_back(c);
    }
  } else if (c->frameIndex < 0) {
    c->frameIndex = static_cast<int>(frameList.size());
    frameList.push_back(c);
  }
}

void Engine::ComponentLeftLive(Component* c) {
  if (!c->isLive) return;
  c->isLive = false;
  if (c->frameIndex >= 0) {
    // Cleared rather than erased, because RunFrames may be walking the list and the other
    // components' frameIndex values must stay right.
    frameList[static_cast<size_t>(c->frameIndex)] = nullptr;
    c->frameIndex = -1;
    isFrameListDirty = true;
  }
  c->OnDisable();
}

SceneObject* Engine::NewObject() {
  std::unique_ptr<SceneObject> o(new SceneObject());
  // The object knows its own position, so DestroyObjectNow can remove it without a search.
  o->storeIndex = objects.size();
  o->SetType(Registry::Get().Of<SceneObject>());
  objects.push_back(std::move(o));
  return objects.back().get();
}

void Engine::QueueDestroy(SceneObject* object) {
  object->isDestroyQueued = true;
  destroyObjects.emplace_back(object);
}

void Engine::QueueDestroy(Component* component) {
  if (component == &component->GetObject().GetTransform()) {
    Log::Error("A transform cannot be destroyed on its own; destroy its object");
    return;
  }
  // From here on SetEnabled(true) no longer makes the component live.
  component->isDestroyQueued = true;
  destroyComponents.emplace_back(component);
}

void Engine::DestroyObjectNow(SceneObject* object) {
  // Disable handling for the whole subtree first, then destroy calls, children before parents.
  std::vector<SceneObject*> subtree;
  object->VisitDepthFirst(true, [&](const SceneObject& o) {
    subtree.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  for (SceneObject* o : subtree) {
    o->isDestroyQueued = true;
    for (auto& c : o->components) {
      if (c->isLive) ComponentLeftLive(c.get());
      c->StopAllRoutines();
    }
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
    for (auto& c : (*it)->components)
      if (c->IsCreated()) {
        // Advanced first, so the component no longer counts as created and a SetEnabled inside
        // OnDestroy makes no lifecycle calls.
        c->Advance(Component::Stage::Destroyed);
        c->OnDestroy();
      }
  // Detach the top from its parent or scene, then free every object of the subtree.
  Transform& t = object->GetTransform();
  // From the back: a scene unload takes its top objects last first, so each is found at once.
  auto& siblings = t.parent ? t.parent->children : object->scene->roots;
  if (auto it = std::find(siblings.rbegin(), siblings.rend(), &t); it != siblings.rend())
    siblings.erase(std::next(it).base());
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    SceneObject* o = *it;
    size_t index = o->storeIndex;
    if (index >= objects.size() || objects[index].get() != o) continue;
    std::unique_ptr<SceneObject> doomed = std::move(objects[index]);
    // The last object fills the gap: removing index 1 of 4 moves the object at 3 to 1 and updates
    // its storeIndex. The list therefore does not keep creation order.
    if (index + 1 != objects.size()) {
      objects[index] = std::move(objects.back());
      objects[index]->storeIndex = index;
    }
    objects.pop_back();
    // Catches routines started by the disable and destroy calls after the first sweep, before the
    // components are freed.
    for (auto& c : doomed->components) c->StopAllRoutines();
  }
}

void Engine::FlushDestroys() {
  // Destroy calls may queue further destroys. Each pass takes the lists out first, so new requests
  // land in the members and are handled by a later round.
  while (!destroyObjects.empty() || !destroyComponents.empty()) {
    auto comps = std::move(destroyComponents);
    destroyComponents.clear();
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (!c) continue;
      if (c->isLive) ComponentLeftLive(c);
      c->StopAllRoutines();
      if (c->IsCreated()) {
        c->Advance(Component::Stage::Destroyed);
        c->OnDestroy();
      }
      auto& list = c->owner->components;
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    auto objs = std::move(destroyObjects);
    destroyObjects.clear();
    for (auto& ref : objs)
      if (SceneObject* o = ref.Get()) DestroyObjectNow(o);
  }
}

void Engine::EndOfFrame() {
  FlushDestroys();
  CompactFrameList();
  scenes->ApplyPending();
  RunSystems(FramePhase::EndOfFrame);
  // Taken out before running, so work that calls AtEndOfFrame again waits for the next frame's
  // end.
  auto work = std::move(endOfFrameWork);
  endOfFrameWork.clear();
  for (auto& w : work) w();
}

}  // namespace kp
