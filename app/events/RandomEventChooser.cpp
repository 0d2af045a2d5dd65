/*
 * Draws an index into the event list and invokes that entry, with no memory of earlier draws.
 */
#include "app/events/RandomEventChooser.h"

#include "engine/core/Random.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

void RandomEventChooser::InvokeRandom() {
  if (events.empty()) return;
  // The indexing below relies on the upper bound being left out of the draw: with 3 events the
  // result must be 0, 1 or 2.
  const int picked = Random::Range(0, static_cast<int>(events.size()));
  events[static_cast<size_t>(picked)].Invoke();
}

void RandomEventChooser::Register(Registry& r) {
  r.Add<RandomEventChooser, Component>("RandomEventChooser")
      .Field("events", &RandomEventChooser::events, "the candidates")
      .Operation("InvokeRandom", &RandomEventChooser::InvokeRandom,
                 "raises one candidate drawn uniformly (repeats allowed); empty list: nothing");
}

}  // namespace kp::app
