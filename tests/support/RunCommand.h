// Runs a shell command line from a test and collects what it prints (stdout and stderr together).
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kp::test {

struct RunResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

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

}  // namespace kp::test
