// Runs the kiteplay binary from a test, headless on scratch folders, collecting what it prints.
#pragma once
#include <string>

#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

namespace kp::test {

// Runs the binary with the arguments (already quoted for the shell), headless on scratch folders.
// With a time limit (seconds of the wall clock) a run still going then is ended: exit code 124.
inline constexpr int kTimedOut = 124;
inline RunResult RunKiteplay(const TempDir& dir, const std::string& arguments, int timeLimit = 0) {
  return RunCommand((timeLimit > 0 ? "timeout -k 5 " + std::to_string(timeLimit) + " " : std::string()) +
                    std::string(KP_BINARY_DIR) + "/app/kiteplay --data-dir " + dir.File("data") + " --cache-dir " +
                    dir.File("cache") + " " + arguments);
}

}  // namespace kp::test
