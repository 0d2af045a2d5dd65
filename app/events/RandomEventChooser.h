// Raises one event picked at random from a list (the engine's shared random generator).
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// RandomEventChooser
//   events          the candidates
//   InvokeRandom()  raises one entry drawn uniformly (repeats allowed); an empty list raises nothing
class RandomEventChooser : public Component {
 public:
  std::vector<NoArgsEvent> events;

  void InvokeRandom();

  static void Register(Registry& r);
};

}  // namespace kp::app
