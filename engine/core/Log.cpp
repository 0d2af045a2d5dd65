/*
 * Passes each log line to stderr, then the open file, then the registered sinks, all held in one
 * shared state. Stderr and the file get escaped text, sinks the original. When the file cannot be
 * written it is closed first and the failure then logged as an ordinary error, which therefore
 * reaches only the remaining outputs. LogCapture is a sink whose registration lasts as long as the
 * object.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace kp {
namespace {
struct LogState {
  std::ofstream file;
  std::string filePath;
  bool isFileFailed = false;
  bool isEchoOn = true;
  int nextId = 1;
  std::vector<std::pair<int, Log::Sink>> sinks;
};
// Built on first use, so logging from another file's static initializer finds it ready.
LogState& State() {
  static LogState s;
  return s;
}
const char* LevelWord(LogLevel level) { return level == LogLevel::Info ? "info" : "error"; }
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  // Plain ASCII skips the escaping copy. Bytes from 0x80 up fail this test whether char is signed
  // or not.
  const bool isPlain = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  std::string escaped;
  if (!isPlain) escaped = Printable(text);
  const std::string_view line = isPlain ? text : std::string_view(escaped);
  if (s.isEchoOn) std::cerr << LevelWord(level) << ' ' << line << '\n';
  // -1 means no failure; 0 means the write failed without an error code.
  int writeError = -1;
  if (s.file.is_open()) {
    errno = 0;
    s.file << LevelWord(level) << ' ' << line << '\n';
    // Flushing each line makes a full disk show at the line that hit it, not at some later one.
    s.file.flush();
    if (!s.file) {
      writeError = errno;
      // Must come before the report below: with the file closed, the nested Write skips this block
      // and cannot recurse again.
      s.file.close();
      s.isFileFailed = true;
    }
  }
  for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].second(level, text);
  // Reported on the other outputs (the file is closed now), once.
  if (writeError >= 0)
    Write(LogLevel::Error, "--log: cannot write the log file '" + s.filePath + "' (" +
                               (writeError ? std::strerror(writeError) : "write failed") +
                               "); later lines are not kept in it");
}

bool Log::OpenFile(const std::string& path, std::string* error) {
  auto& s = State();
  // Opening a stream that is already open fails, so any earlier file is closed first.
  s.file.close();
  s.filePath = path;
  s.isFileFailed = false;
  errno = 0;
  s.file.open(path, std::ios::out | std::ios::trunc);
  if (!s.file.is_open() && error) *error = errno ? std::strerror(errno) : "cannot be opened";
  return s.file.is_open();
}
void Log::CloseFile() {
  auto& s = State();
  if (!s.file.is_open()) return;
  s.file.close();
  // Closing writes out what is still buffered, so it can fail even after good writes.
  if (s.file.fail() && !s.isFileFailed) {  // the last buffered bytes did not reach the disk
    s.isFileFailed = true;
    Write(LogLevel::Error, "--log: cannot write the log file '" + s.filePath + "'");
  }
}
bool Log::HasFileFailed() { return State().isFileFailed; }

std::string Log::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  auto escape = [&out](unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    if (byte == '\n')
      out += "\\n";
    else if (byte == '\r')
      out += "\\r";
    else if (byte == '\t')
      out += "\\t";
    else
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    const unsigned char b = bytes[i];
    if (b >= 0x20 && b < 0x7f) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence of a printable character: no overlong forms, surrogates, code points
    // above U+10FFFF, nor the C1 controls U+0080..U+009F (which terminals act on).
    size_t length = b >= 0xc2 && b <= 0xdf ? 2 : b >= 0xe0 && b <= 0xef ? 3 : b >= 0xf0 && b <= 0xf4 ? 4 : 0;
    // Length 0 marks a byte that cannot start a sequence; that and a sequence cut off by the end
    // of the text fall through to the escape.
    if (length > 0 && i + length <= size) {
      // Keeps the lead byte's payload bits. For C3 A9: 3, then 3 << 6 | 0x29 = 0xE9.
      uint32_t code = b & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
      bool isValid = true;
      for (size_t k = 1; k < length && isValid; ++k) {
        isValid = (bytes[i + k] & 0xc0) == 0x80;
        code = code << 6 | (bytes[i + k] & 0x3f);
      }
      // The least code point that needs this length. E0 80 AF decodes to 0x2F, below 0x800, so it
      // is refused as overlong.
      const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
      isValid = isValid && code >= smallest && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff) &&
                !(code >= 0x80 && code <= 0x9f);
      if (isValid) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    // Only one byte is escaped before trying again, so a broken sequence does not swallow a good
    // character: C3 41 becomes "\xc3A".
    escape(b);
    ++i;
  }
  return out;
}
void Log::SetEcho(bool isEchoOn) { State().isEchoOn = isEchoOn; }

int Log::AddSink(Sink sink) {
  auto& s = State();
  // Ids count up and are not reused after removal, so removing an old id leaves later sinks alone.
  s.sinks.emplace_back(s.nextId, std::move(sink));
  return s.nextId++;
}
void Log::RemoveSink(int id) {
  auto& v = State().sinks;
  v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

LogCapture::LogCapture() {
  // The sink holds this object's address, so the destructor must remove it and the class cannot be
  // copied.
  sinkId = Log::AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
}
LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
bool LogCapture::ContainsPrefix(std::string_view prefix) const {
  return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text.starts_with(prefix); });
}
int LogCapture::Count(std::string_view text) const {
  // Compares whole lines; a line that merely contains the text is not counted.
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; }));
}
std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (auto& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace kp
