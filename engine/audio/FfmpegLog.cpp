/*
 * Collects what FFmpeg logs, on whichever thread it logs it, and hands it to the engine's log
 * later. The callback joins pieces into whole lines per thread, then puts them in one
 * mutex-guarded queue, which FlushLog empties. The last error line stays with the thread that
 * logged it, so ClearErrorLine, the FFmpeg call that may fail and ExplainError have to run on the
 * same thread.
 */
#include "engine/audio/FfmpegLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "engine/core/Log.h"

namespace kp::ffmpeg {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::pair<LogLevel, std::string>> lines;
  size_t dropped = 0;
};
Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Written once in RouteLog before the callback is installed, so OnLog reads it without a lock.
bool isEchoed = false;
// FFmpeg writes a line in pieces (a piece without its newline continues on the next call): each
// thread gathers its own until the newline.
thread_local std::string pending;
thread_local int pendingLevel = AV_LOG_QUIET;
thread_local std::string lastError;

std::string NameOf(void* context) {
  if (!context) return {};
  // By FFmpeg's convention a logging context starts with a pointer to its AVClass, hence the
  // double indirection.
  const AVClass* avClass = *static_cast<const AVClass* const*>(context);
  if (!avClass || !avClass->item_name) return {};
  const char* name = avClass->item_name(context);
  // Contexts without a name of their own (a parser's) answer "NULL".
  return name && std::string_view(name) != "NULL" ? name : "";
}

void Enqueue(int level, std::string text, const std::string& name) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  if (text.empty()) return;
  // Kept before the queue's limit is tested, so ExplainError still has the text when the line
  // itself is dropped.
  if (level <= AV_LOG_ERROR) lastError = text;
  const char* kind = level <= AV_LOG_FATAL ? "FFmpeg fatal" : level <= AV_LOG_ERROR ? "FFmpeg error" : "FFmpeg warning";
  std::string line = name.empty() ? std::string(kind) + ": " + text : std::string(kind) + " (" + name + "): " + text;
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  if (queue.lines.size() >= kMaxQueuedLines) {
    ++queue.dropped;
    return;
  }
  queue.lines.emplace_back(level <= AV_LOG_FATAL ? LogLevel::Error : LogLevel::Info, std::move(line));
}

void OnLog(void* context, int level, const char* format, va_list args) {
  if (isEchoed) {
    va_list copy;
    // Formatting uses up a va_list, and args is still needed by vsnprintf below.
    va_copy(copy, args);
    av_log_default_callback(context, level, format, copy);
    va_end(copy);
  }
  // The bits above the level are FFmpeg's colour hints; info, verbose, debug and trace are chatter.
  const int severity = level & 0xff;
  if (severity > AV_LOG_WARNING || !format) return;
  char piece[1024];
  const int written = vsnprintf(piece, sizeof piece, format, args);
  if (written < 0) return;
  // A line takes the level of its first piece.
  if (pending.empty()) pendingLevel = severity;
  pending += piece;
  // A piece cut off by the buffer ends the line too: of 1500 characters 1023 stay in piece and a
  // final newline is lost, so waiting for it would glue the next message on.
  if (pending.empty() || (pending.back() != '\n' && static_cast<size_t>(written) < sizeof piece)) return;
  Enqueue(pendingLevel, std::exchange(pending, {}), NameOf(context));
}

}  // namespace

void RouteLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    isEchoed = std::getenv("KP_FFMPEG_LOG") != nullptr;
    av_log_set_callback(OnLog);
  });
}

void FlushLog() {
  std::vector<std::pair<LogLevel, std::string>> lines;
  size_t dropped = 0;
  {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    if (queue.lines.empty() && queue.dropped == 0) return;
    // Taken out under the lock and written after it, so threads that log do not wait for the
    // engine's log.
    lines.swap(queue.lines);
    dropped = std::exchange(queue.dropped, 0);
  }
  for (const auto& [level, text] : lines) Log::Write(level, text);
  if (dropped) Log::Info("FFmpeg: " + std::to_string(dropped) + " more lines were dropped");
}

std::string ExplainError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, text, sizeof text);
  std::string out = text;
  if (!lastError.empty() && lastError.find(out) == std::string::npos) out += " (" + lastError + ")";
  return out;
}

void ClearErrorLine() { lastError.clear(); }

}  // namespace kp::ffmpeg
