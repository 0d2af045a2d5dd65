// Boots the engine headless for a benchmark: simulated clock, silent log, a scratch data folder.
#pragma once
#include <memory>

#include "engine/Boot.h"
#include "engine/core/Log.h"

namespace kp::bench {

inline std::unique_ptr<EngineHost> BootHeadless() {
  Log::SetEcho(false);
  BootOptions options;
  options.isHeadless = true;
  options.dataDir = "/tmp/kiteplay-bench-data";
  return std::make_unique<EngineHost>(options);
}

}  // namespace kp::bench
