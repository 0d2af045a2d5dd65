// Sets (or, with nullopt, removes) an environment variable for the life of the object and puts back what
// it was.
#pragma once
#include <stdlib.h>

#include <optional>
#include <string>

namespace kp::test {

class ScopedEnv {
 public:
  ScopedEnv(const char* variable, std::optional<std::string> value) : name(variable) {
    if (const char* old = getenv(variable)) saved = old;
    if (value)
      setenv(variable, value->c_str(), 1);
    else
      unsetenv(variable);
  }
  // A null value removes the variable.
  ScopedEnv(const char* variable, const char* value)
      : ScopedEnv(variable, value ? std::optional<std::string>(value) : std::nullopt) {}
  ~ScopedEnv() {
    if (saved)
      setenv(name, saved->c_str(), 1);
    else
      unsetenv(name);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name;
  std::optional<std::string> saved;
};

}  // namespace kp::test
