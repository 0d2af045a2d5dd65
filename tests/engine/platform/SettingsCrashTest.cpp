// A child process sets values in a loop and reports each one once its set has returned; the test kills it
// at an arbitrary point and checks that every reported value is in the file and the file is sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/SqliteTools.h"
#include "tests/support/TempDir.h"

namespace kp::test {
namespace {

struct Value {
  bool isInt = false;
  int number = 0;
  std::string text;
  bool operator==(const Value&) const = default;
  friend void PrintTo(const Value& v, std::ostream* out) {
    if (v.isInt) {
      *out << v.number;
    } else {
      *out << '"' << v.text << '"';
    }
  }
};
using State = std::map<std::string, Value>;

constexpr int kKeyCount = 23;
constexpr int kMaxOps = 100000;

struct Op {
  std::string key;
  std::optional<Value> value;  // nullopt deletes
};

// The child's i-th operation in a round; the parent recomputes it, so only indices travel over the pipe.
Op OpAt(int round, int i) {
  Op op{"key" + std::to_string((i * 7 + round) % kKeyCount), std::nullopt};
  if (i % 5 == 4) return op;
  if (i % 2 == 0) {
    op.value = Value{true, round * 1000000 + i, {}};
  } else {
    op.value =
        Value{false, 0, "round " + std::to_string(round) + " op " + std::to_string(i) + std::string(i % 300, '.')};
  }
  return op;
}

void Apply(State& state, const Op& op) {
  if (op.value) {
    state[op.key] = *op.value;
  } else {
    state.erase(op.key);
  }
}

std::optional<Value> Read(const SettingsStore& store, const std::string& key) {
  if (!store.HasKey(key)) return std::nullopt;
  const std::string marker = "\x01none";
  std::string text = store.GetString(key, marker);
  if (text != marker) return Value{false, 0, text};
  return Value{true, store.GetInt(key), {}};
}

[[noreturn]] void RunChild(const std::string& dir, int round, int reportFd) {
  Log::SetEcho(false);
  auto store = SettingsStore::Open(dir);
  if (!store || !store->IsPersistent()) _exit(2);
  for (int i = 0; i < kMaxOps; ++i) {
    Op op = OpAt(round, i);
    if (!op.value) {
      store->DeleteKey(op.key);
    } else if (op.value->isInt) {
      store->SetInt(op.key, op.value->number);
    } else {
      store->SetString(op.key, op.value->text);
    }
    std::string line = std::to_string(i) + "\n";
    if (write(reportFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
  }
  _exit(0);
}

// Reads the child's reports; stops after `wanted` of them (or at end of pipe) and returns the last index.
int ReadReports(int fd, int wanted, std::string& pending, int last) {
  int count = 0;
  char buffer[4096];
  while (wanted < 0 || count < wanted) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      last = std::stoi(pending.substr(0, end));
      ++count;
    }
  }
  return last;
}

TEST(SettingsCrash, KilledWriterLosesNothingItReported) {
  Log::SetEcho(false);
  TempDir dir;
  const std::string path = dir.File("settings.db");
  // How many reports to wait for before each kill: 0 kills during start-up, 1200 passes the journal's
  // automatic checkpoint (every 1000 pages), the rest stop mid-loop.
  const int killAfter[] = {0, 1, 37, 5, 1200, 12, 300, 3};
  State expected;

  for (int round = 0; round < static_cast<int>(std::size(killAfter)); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunChild(dir.Path(), round, fds[1]);
    }
    close(fds[1]);
    std::string pending;
    int last = ReadReports(fds[0], killAfter[round], pending, -1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    last = ReadReports(fds[0], -1, pending, last);  // reports written before the kill landed
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "child status " << status;

    for (int i = 0; i <= last; ++i) Apply(expected, OpAt(round, i));
    // The operation after the last report may or may not have reached the file.
    Op inFlight = OpAt(round, last + 1);
    State ifCompleted = expected;
    Apply(ifCompleted, inFlight);

    ASSERT_EQ(IntegrityCheck(path), "ok");
    LogCapture log;
    auto store = SettingsStore::Open(dir.Path());
    ASSERT_TRUE(store && store->IsPersistent());
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Texts());
    bool isInFlightDone = false;
    for (int k = 0; k < kKeyCount; ++k) {
      std::string key = "key" + std::to_string(k);
      auto find = [&key](const State& s) -> std::optional<Value> {
        auto it = s.find(key);
        return it == s.end() ? std::nullopt : std::optional<Value>(it->second);
      };
      std::optional<Value> actual = Read(*store, key);
      if (key == inFlight.key) {
        EXPECT_TRUE(actual == find(expected) || actual == find(ifCompleted)) << key;
        isInFlightDone = actual != find(expected);
      } else {
        EXPECT_EQ(actual, find(expected)) << key << " after " << last + 1 << " reported sets";
      }
    }
    if (isInFlightDone) expected = std::move(ifCompleted);
  }
  EXPECT_EQ(IntegrityCheck(path), "ok");
}

}  // namespace
}  // namespace kp::test
