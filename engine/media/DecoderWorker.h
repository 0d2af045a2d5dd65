// Private to engine/media: the worker thread of a MediaDecoder, FFmpeg demuxing and decoding.
// Every FFmpeg handle is held by an RAII owner; every blocking FFmpeg call is cut short through
// the interrupt callback. DecoderWorker.cpp opens and reads; DecoderStreams.cpp decodes.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "engine/audio/FfmpegHandles.h"
#include "engine/audio/FrameResampler.h"
#include "engine/media/DecoderShared.h"
#include "engine/media/ScalerHandle.h"

namespace kp {

using ffmpeg::BufferPoolPtr;
using ffmpeg::CodecPtr;
using ffmpeg::DictFree;
using ffmpeg::FormatPtr;
using ffmpeg::FramePtr;
using ffmpeg::PacketPtr;
using ffmpeg::SwsPtr;

class DecoderWorker {
 public:
  explicit DecoderWorker(std::shared_ptr<MediaDecoder::Shared> s) : keep(std::move(s)), shared(*keep) {}
  void Run();

 private:
  struct StreamState {
    int index = -1;
    AVStream* stream = nullptr;
    CodecPtr codec;
    std::deque<PacketPtr> packets;
    bool isFlushSent = false;
    bool isDone = true;  // decoder drained (or no such stream)
  };

  // Opening and reading (DecoderWorker.cpp).
  void Fail(std::string message);
  bool Open();
  bool OpenCodec(StreamState& st, int index);
  bool OpenResampler();
  std::string TimeoutOr(int code);
  void Loop();
  void Idle();
  bool IsQueueFull();
  void TakeSeek();
  bool NeedsRead();
  bool ReadStep();
  void NotePacketEnd(const AVPacket& p);
  std::string CheckReachedEnd() const;
  void MaybeQueueEnd();

  // Decoding (DecoderStreams.cpp).
  // Receives a frame, or feeds one packet (or the flush) when the decoder wants input.
  // Returns 1 for a frame, 0 for other progress, -1 when nothing could be done.
  int DecodeStep(StreamState& st);
  double FrameTime(const AVFrame* f, const AVStream* st, double& last) const;
  bool VideoStep();
  void QueuePicture(AVFrame* frame, double time, double duration);
  void Push(MediaDecoder::Item item);
  // The converter for this source, sliced over the cores (conversion is a large part of a frame).
  bool PrepareScaler(int width, int height, AVPixelFormat source, AVPixelFormat want);
  bool Convert(AVFrame* frame, VideoFrame& out);
  bool PooledPicture(AVFrame* picture, int width, int height, AVPixelFormat format);
  bool AudioHasRoom();
  bool AudioStep();
  void Resample(AVFrame* frame, double time);
  bool WritePending();

  std::shared_ptr<MediaDecoder::Shared> keep;
  MediaDecoder::Shared& shared;
  FormatPtr format;
  StreamState video, audio;
  PacketPtr packet;
  FramePtr decoded;
  SwsPtr scaler;
  int scalerWidth = 0, scalerHeight = 0;
  AVPixelFormat scalerSource = AV_PIX_FMT_NONE;
  BufferPoolPtr picturePool;
  int picturePoolSize = 0;
  // Each frame converted for its own format and layout, which may change part way through.
  audio::FrameResampler resampler{false};
  uint64_t serial = 0;
  double origin = 0;
  double frameStep = 1.0 / 30.0;
  double nextVideoTime = 0, nextAudioTime = 0;
  size_t packetBytes = 0;
  bool demuxEnded = false;
  bool isEndQueued = false;
  std::string readError;
  double packetEnd = -1, audioPacketEnd = -1;  // media time the packets read so far reach
  double dropBefore = -1, dropAudioBefore = -1;
  FramePtr lastDropped;
  double lastDroppedTime = 0, lastDroppedDuration = 0;
  double lastPictureEnd = -1;
  std::vector<float> audioPending;  // interleaved stereo at the mixer's rate
  size_t audioPendingOffset = 0;    // frames of audioPending already written
  double audioPendingTime = 0;
  bool isAudioStarted = false;
  bool isAudioSettled = false;
};

}  // namespace kp
