// Runs the kiteplay binary from a test, headless on scratch folders, collecting what it prints.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/harness/TempDir.h"

namespace kp::test {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Runs a shell command line, collecting its stdout and stderr.
inline RunResult RunCommand(const std::string& line) {
  std::string command = line + " 2>&1";
  RunResult run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Runs the binary with the arguments (already quoted for the shell), headless on scratch folders.
// With a time limit (seconds of the wall clock) a run still going then is ended: exit code 124.
inline constexpr int kTimedOut = 124;
inline RunResult RunKiteplay(const TempDir& dir, const std::string& arguments, int timeLimit = 0) {
  return RunCommand((timeLimit > 0 ? "timeout -k 5 " + std::to_string(timeLimit) + " " : std::string()) +
                    std::string(KP_BINARY_DIR) + "/app/kiteplay --data-dir " + dir.File("data") + " --cache-dir " +
                    dir.File("cache") + " " + arguments);
}

}  // namespace kp::test
