/*
 * Sends each log line to stderr, an optional file and the registered sinks, in that order. Info()
 * and Error() both go through Write(), and one LogState holds the echo switch, the file and the
 * sinks. LogCapture is a sink that stores the lines in memory between its constructor and
 * destructor.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace kp {
namespace {
struct LogState {
  std::ofstream file;
  bool isEchoOn = true;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};
LogState& State() {
  // Built on first use, so logging from another file's static initialiser finds it ready.
  static LogState s;
  return s;
}
const char* LevelWord(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  if (s.isEchoOn) std::cerr << LevelWord(level) << ' ' << text << '\n';
  if (s.file.is_open()) {
    s.file << LevelWord(level) << ' ' << text << '\n';
    // Flushed per line, so the file is complete up to the last entry if the program dies.
    s.file.flush();
  }
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(level, text);
}

bool Log::OpenFile(const std::string& path) {
  auto& s = State();
  // open() fails on a stream that is already open, so a previous file is closed first.
  s.file.close();
  s.file.open(path, std::ios::out | std::ios::trunc);
  return s.file.is_open();
}
void Log::CloseFile() { State().file.close(); }
void Log::SetEcho(bool isEchoOn) { State().isEchoOn = isEchoOn; }

int Log::AddSink(Sink sink) {
  auto& s = State();
  s.sinks.emplace_back(s.nextId, std::move(sink));
  // Ids count up and are not reused, so removing one sink leaves the other ids valid.
  return s.nextId++;
}
void Log::RemoveSink(int id) {
  auto& v = State().sinks;
  v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

LogCapture::LogCapture() {
  // The sink holds this, so the destructor must remove it, and the class cannot be copied.
  sinkId = Log::AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
bool LogCapture::ContainsPrefix(std::string_view prefix) const {
  return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text.starts_with(prefix); });
}
int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
}
std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (auto& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace kp
