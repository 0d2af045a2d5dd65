/*
 * Holds the component's side of enabling and routines: the flag is stored here, while the current
 * engine makes the enable and disable calls and its scheduler runs the routines.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"

namespace kp {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner->GetTransform(); }

void Component::SetEnabled(bool enabled) {
  if (isEnabled == enabled) return;
  isEnabled = enabled;
  // Until the component is created and its object built, only the flag changes and no lifecycle
  // call goes out.
  if (!IsCreated() || owner->isBuilding) return;
  auto& engine = Engine::Current();
  if (enabled && owner->IsActiveInHierarchy() && !isDestroyQueued)
    engine.ComponentBecameLive(this);
  else if (!enabled && isLive)
    engine.ComponentLeftLive(this);
}

RoutineId Component::StartRoutine(Routine routine, std::string_view name) {
  if (!owner || !owner->IsActiveInHierarchy()) {
    Log::Error("Routine '" + std::string(name) + "' not started: object '" + (owner ? owner->name : std::string()) +
               "' is inactive");
    return {};
  }
  return Engine::Current().Routines().Start(*this, std::move(routine), name);
}

void Component::StopRoutine(RoutineId id) { Engine::Current().Routines().Stop(id); }
void Component::StopRoutine(std::string_view name) { Engine::Current().Routines().StopNamed(*this, name); }
void Component::StopAllRoutines() {
  // The count check spares components without routines the lookup, and HasCurrent makes this a
  // no-op without an engine, since Current() dereferences its pointer unchecked.
  if (routineCount > 0 && Engine::HasCurrent()) Engine::Current().Routines().StopAll(*this);
}

}  // namespace kp
