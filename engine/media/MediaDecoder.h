// The decoder core behind both players: one worker thread per opened media reads, demuxes and
// decodes it, hands pictures to the main thread through a small queue and writes the audio into
// the mixer's AudioStream. Nothing here blocks the caller unless it asks to wait.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/media/MediaInfo.h"
#include "engine/media/PlaybackBackend.h"
#include "engine/media/VideoFrame.h"

namespace kp {

class AudioStream;

class MediaDecoder {
 public:
  // Starts opening `location`: an http(s) URL, a file URL or a local path. Other schemes fail.
  MediaDecoder(std::string location, DecoderOptions options = {});
  // Never blocks: the worker is told to stop and is joined later if it is stuck (a host lookup
  // cannot be interrupted).
  ~MediaDecoder();
  MediaDecoder(const MediaDecoder&) = delete;
  MediaDecoder& operator=(const MediaDecoder&) = delete;

  enum class State { Opening, Open, Failed };
  State GetState() const;
  const std::string& Location() const;
  // Why opening failed, naming the location.
  std::string Error() const;
  // Valid once the state is Open.
  const MediaInfo& Info() const;
  // Waits until opening has ended (open or failed); false on timeout.
  bool WaitUntilOpened(double timeoutSeconds);

  // Once open: the stream that receives the audio, or null to drop it. Until this is called the
  // audio packets are kept.
  void AttachAudio(std::shared_ptr<AudioStream> stream);

  // The picture queue, in presentation order. The end marker follows the last picture; a failure
  // marker (with a message) stands in for the rest of a stream that broke off.
  struct Item {
    enum class Kind { Picture, End, Failure };
    Kind kind = Kind::End;
    VideoFrame picture;
    std::string error;
  };
  bool Front(Item& out) const;
  void PopFront();
  // Waits until the queue holds a picture later than `time`, a marker, or is full. False on timeout.
  bool WaitForPictureAfter(double time, double timeoutSeconds);

  // Media without a picture, in lockstep: waits until the sound stream holds `seconds` of sound (pass
  // infinity to wait for the end), a marker is queued, the stream is full (the decoder waits for the
  // device, which no wait here would help), or opening failed. False on timeout.
  bool WaitForSound(double seconds, double timeoutSeconds);

  // Jumps to `seconds`: pictures before it are decoded and dropped, queued audio is cleared.
  void Seek(double seconds);
  bool IsSeeking() const;
  bool WaitForSeek(double timeoutSeconds);

  // Audio clock: the media time of the first sample written since opening or the last seek.
  bool AudioStartTime(double& time) const;
  // True once every audio sample has been written to the stream (or there is no audio).
  bool IsAudioComplete() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared;
};

// The video decoder threads for a picture size. Frame threads each hold a picture back before the
// first one comes out, so small pictures get few threads; large ones more, up to the cores.
int DecoderThreadsFor(int width, int height);

// Whether ReapMediaWorkers trims the allocator (on; a benchmark turns it off to measure it).
void SetMediaMemoryTrim(bool isOn);

}  // namespace kp
