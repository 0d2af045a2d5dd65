// A piece of the engine installed by the host for the process (tweens, screen, input, audio...).
// Modules are torn down after every scene object is gone and before the engine itself.
#pragma once

namespace kp {

class EngineModule {
 public:
  virtual ~EngineModule() = default;
};

}  // namespace kp
