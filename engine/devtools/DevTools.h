// Designer tools: checking files without running them (--check), and the module installer that
// runs them in place of the app.
#pragma once

namespace kp {

class ModuleContext;
class OptionRegistry;

void RegisterDevToolsOptions(OptionRegistry& registry);
// Sets the host's command when a tool flag is given.
void InstallDevTools(ModuleContext& host);

}  // namespace kp
