// What an engine module's installer gets from the host: the engine, the parsed options, and a place
// to keep the module for the host's lifetime (or to report that it cannot start).
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace kp {

class Engine;
class EngineModule;
class Options;

class ModuleContext {
 public:
  virtual Engine& GetEngine() = 0;
  virtual const Options& GetOptions() const = 0;
  // Keeps the module until the host goes (modules go newest first, after every scene object).
  virtual void AddModule(std::unique_ptr<EngineModule> module) = 0;
  // Logs the reason; the host will not run.
  virtual void Fail(const std::string& reason) = 0;
  // Runs command in place of the app (a tool flag such as --check); its result is the exit status.
  virtual void SetCommand(std::function<int()> command) = 0;

 protected:
  ~ModuleContext() = default;
};

}  // namespace kp
