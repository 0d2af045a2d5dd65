// kiteplay: boots the engine, registers the app's components and runs from build index 0.
#include <iostream>

#include "app/AppTypes.h"
#include "app/launch/LaunchTypes.h"
#include "engine/Boot.h"
#include "engine/core/Registry.h"

int main(int argc, char** argv) {
  kp::BootOptions options;
  std::string error;
  if (!kp::ParseBootArgs(argc, argv, options, error)) {
    std::cerr << "kiteplay: " << error << "\n" << kp::BootUsage() << "\n";
    return 2;
  }
  kp::app::RegisterAppTypes(kp::Registry::Get());
  kp::EngineHost host(options);
  kp::app::RunLaunchStartupHooks();
  return host.RunApp();
}
