// What a playback knows of its media once open, and the options it opens the next media with.
// Shared by the playback backends (the decoder core natively, the browser's <video> on the web).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/media/VideoFrame.h"

namespace kp {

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

}  // namespace kp
