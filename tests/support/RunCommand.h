// Runs a shell command line from a test and collects what it prints (stdout and stderr together).
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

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

// Starts this test program again, running only the (disabled) test `filter` names, with the
// environment plus `extraEnv` ("NAME=value"); the child's pid, or 0 when it cannot start.
inline pid_t SpawnSelf(const std::string& filter, std::vector<std::string> extraEnv) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = {self, "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter};
  for (char** e = environ; *e; ++e) extraEnv.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (auto& s : args) argv.push_back(s.data());
  for (auto& s : extraEnv) envp.push_back(s.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t child = 0;
  return posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? child : 0;
}

}  // namespace kp::test
