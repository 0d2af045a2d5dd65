// FFmpeg's own log lines, taken into the engine's log instead of FFmpeg printing them on the
// terminal; shared by the FFmpeg-based decoders (audio clips here, media in engine/media). Internal
// to those modules: no FFmpeg type appears here.
#pragma once
#include <cstddef>
#include <string>

namespace kp::ffmpeg {

// Installs the routing, once for the process (any thread may call it, before its first FFmpeg
// call). FFmpeg's warnings and errors then become info lines, "FFmpeg warning (NAME): TEXT" and
// "FFmpeg error (NAME): TEXT", with NAME the part of FFmpeg that spoke ("vorbis", "h264"; left out
// when it has none): a decoder's error is mostly one it recovers from (a broken unit after a seek),
// and a failure that matters is the caller's to report, as its own error line naming the media and
// FFmpeg's last error line (ExplainError). FFmpeg's fatal lines become error lines; its info,
// verbose and debug lines are dropped. KP_FFMPEG_LOG set in the environment also lets
// FFmpeg print every line of its own, as it would without the routing (a developer's aid).
void RouteLog();
// Writes the lines FFmpeg logged on any thread since the last call to the engine's log, in their
// order; on the main thread (the audio module calls it every frame). At most kMaxQueuedLines wait:
// beyond that lines are counted and reported as one "FFmpeg: N more lines were dropped".
void FlushLog();
constexpr size_t kMaxQueuedLines = 256;

// FFmpeg's text for an error code, with the last error line FFmpeg logged on this thread when it
// says more (the host that did not resolve, the HTTP status).
std::string ExplainError(int code);
// Forgets this thread's last FFmpeg error line (before a call whose failure is explained).
void ClearErrorLine();

}  // namespace kp::ffmpeg
