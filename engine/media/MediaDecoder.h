// The decoder core behind both players: one worker thread per opened media reads, demuxes and
// decodes it, hands pictures to the main thread through a small queue and writes the audio into
// the mixer's AudioStream. Nothing here blocks the caller unless it asks to wait.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/media/VideoFrame.h"

namespace kp {

class AudioStream;

struct MediaInfo {
  double duration = 0;  // seconds; 0 when the container does not say
  bool hasVideo = false, hasAudio = false;
  int width = 0, height = 0;
  double frameRate = 0;     // frames per second of the video stream
  uint64_t frameCount = 0;  // from the container, or duration x frame rate
  int audioSampleRate = 0, audioChannels = 0;
  std::string containerName, videoCodecName, audioCodecName;
};

struct DecoderOptions {
  double openTimeoutSeconds = 15;  // whole open, host lookup aside (see ~MediaDecoder)
  double readTimeoutSeconds = 10;  // a network read that stays silent this long fails
  // Decoded pictures kept ahead of the clock. Frame-threaded decoding delivers in bursts: below
  // about 10 the decoder waits on the queue (1080p throughput halves at 6).
  size_t pictureQueueSize = 12;
  PictureFormat format = PictureFormat::I420;
  int threadCount = 0;  // video decoder threads; 0 picks by picture size (DecoderThreadsFor)
  bool isAudioWanted = true;
};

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

// Joins finished workers of closed decoders and gives the memory their threads freed back to the
// system (malloc_trim); the media module calls it each frame.
void ReapMediaWorkers();
// Whether ReapMediaWorkers trims the allocator (on; a benchmark turns it off to measure it).
void SetMediaMemoryTrim(bool isOn);
// Waits up to `seconds` for every worker of a closed decoder to end (process teardown).
void JoinMediaWorkers(double seconds);

}  // namespace kp
