// kiteplay: boots the engine, registers the app's components and runs from build index 0.
#include <iostream>

#include "app/AppTypes.h"
#include "app/launch/LaunchTypes.h"
#include "engine/Boot.h"
#include "engine/core/Log.h"
#include "engine/core/Options.h"
#include "engine/core/Registry.h"

// The order matters: flags are registered before the arguments are parsed, and types before the
// host runs a scene. The launch hooks must come before RunApp, because the first PreloaderScreen
// reads the flag they set.
int main(int argc, char** argv) {
  kp::OptionRegistry& flags = kp::OptionRegistry::Get();
  kp::RegisterBootOptions(flags);
  kp::BootOptions options;
  std::string error;
  // Help and a parse error both return before the host exists, with exit codes 0 and 2.
  switch (kp::ParseBootArgs(argc, argv, options, error)) {
    case kp::ParseOutcome::Help: std::cout << flags.Help("kiteplay"); return 0;
    case kp::ParseOutcome::Error:
      std::cerr << "kiteplay: " << kp::Log::Printable(error) << "\n"
                << flags.Usage("kiteplay") << "\n(kiteplay --help says what each flag means)\n";
      return 2;
    case kp::ParseOutcome::Ok: break;
  }
  kp::app::RegisterAppTypes(kp::Registry::Get());
  kp::EngineHost host(options);
  kp::app::RunLaunchStartupHooks();
  return host.RunApp();
}
