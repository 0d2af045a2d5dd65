// The engine's log: info and error lines, one line per entry. Tests capture lines; the app may
// also write them to a file ("info TEXT" / "error TEXT").
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kp {

enum class LogLevel { Info, Error };

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Mirrors every line into a file; false when it cannot be opened (error then says why). A line
  // that cannot be written (a full disk) closes the file, is reported once on the log's other
  // outputs, and leaves HasFileFailed() true.
  static bool OpenFile(const std::string& path, std::string* error = nullptr);
  static void CloseFile();
  static bool HasFileFailed();
  // Echo to stderr (on by default; tests switch it off).
  static void SetEcho(bool isEchoOn);

  // The text with every byte that could act on a terminal or break the line (control characters,
  // bytes that are not UTF-8) written as \xNN (\n, \r and \t as such); valid UTF-8 text stays as it
  // is. The terminal and the file get every line this way; sinks get the text as logged.
  static std::string Printable(std::string_view text);

  using Sink = std::function<void(LogLevel, std::string_view)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Collects log lines while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return lines; }
  bool Contains(std::string_view text) const;  // any line equal to text
  bool ContainsPrefix(std::string_view prefix) const;
  int Count(std::string_view text) const;
  std::vector<std::string> Texts() const;
  void Clear() { lines.clear(); }

 private:
  std::vector<Line> lines;
  int sinkId;
};

}  // namespace kp
