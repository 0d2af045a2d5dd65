// Private to engine/media: the state a MediaDecoder shares with its worker thread.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/media/MediaDecoder.h"

namespace kp {

struct MediaDecoder::Shared {
  std::string location;
  DecoderOptions options;

  // Stops the worker and makes every FFmpeg call it is in return (through the interrupt callback).
  std::atomic<bool> isAborted{false};
  std::atomic<bool> isFinished{false};
  // Steady-clock deadline (ns since epoch) that the interrupt callback enforces; 0 for none.
  std::atomic<int64_t> deadline{0};

  mutable std::mutex mutex;
  std::condition_variable produced;  // worker to main: opened, a picture or marker, seek done
  std::condition_variable wake;      // main to worker: room in the queue, a seek, a stream, abort

  // Guarded by mutex.
  State state = State::Opening;
  std::string error;
  MediaInfo info;
  struct Entry {
    Item item;
    uint64_t seekSerial;
  };
  std::deque<Entry> queue;
  double seekTarget = 0;
  bool isSeekPending = false;  // cleared with the first entry queued after the seek
  bool isAudioDecided = false;
  std::shared_ptr<AudioStream> audio;

  // The latest seek request; written by the main thread under audioMutex (and mutex), so that a
  // write of stale audio can never follow the stream's Clear.
  std::atomic<uint64_t> seekSerial{0};
  std::mutex audioMutex;

  // Audio clock, written by the worker.
  std::atomic<uint64_t> audioStartSerial{UINT64_MAX};
  std::atomic<double> audioStartTime{0};
  std::atomic<bool> isAudioComplete{false};

  // Pictures of the current seek serial in the queue. Caller holds mutex.
  size_t CurrentCount() const {
    size_t n = 0;
    uint64_t serial = seekSerial.load();
    for (const Entry& e : queue)
      if (e.seekSerial == serial) ++n;
    return n;
  }
  void DropStale() {
    uint64_t serial = seekSerial.load();
    while (!queue.empty() && queue.front().seekSerial != serial) queue.pop_front();
  }
  static int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

// Runs the worker of one decoder until it is aborted or its media has been read to the end and
// every picture taken (it then idles, ready for a seek).
void RunDecoderWorker(const std::shared_ptr<MediaDecoder::Shared>& shared);

}  // namespace kp
