#include "engine/media/MediaDecoder.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/FfmpegLog.h"
#include "engine/media/AllocatorTrim.h"
#include "engine/media/DecoderShared.h"

namespace kp {

namespace {

std::atomic<bool> isMemoryTrimmed{true};

// Workers of closed decoders. A worker can sit in a host lookup that nothing interrupts, so a
// closed decoder's thread is parked here and joined once it has ended.
class WorkerReaper {
 public:
  static WorkerReaper& Get() {
    static WorkerReaper reaper;
    return reaper;
  }
  void Park(std::thread thread, std::shared_ptr<MediaDecoder::Shared> shared) {
    std::lock_guard lock(mutex);
    parked.push_back({std::move(thread), std::move(shared)});
  }
  void Reap() {
    if (!ReapDone()) return;
    // The decoder's threads freed their pictures and packets into allocator arenas of their own,
    // which keep the pages (tens of MB at 1080p) unless asked to give them back.
    if (isMemoryTrimmed) TrimAllocator();
  }
  // True when a worker was joined (and everything it shared is freed).
  bool ReapDone() {
    std::vector<Parked> done;
    {
      std::lock_guard lock(mutex);
      for (size_t i = 0; i < parked.size();) {
        if (parked[i].shared->isFinished) {
          done.push_back(std::move(parked[i]));
          parked[i] = std::move(parked.back());
          parked.pop_back();
        } else {
          ++i;
        }
      }
    }
    for (Parked& p : done) p.thread.join();
    return !done.empty();
  }
  void JoinAll(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      ReapDone();
      {
        std::lock_guard lock(mutex);
        if (parked.empty()) return;
      }
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still stuck (a lookup of a dead host): let it end on its own; it owns everything it touches.
    std::lock_guard lock(mutex);
    for (Parked& p : parked) p.thread.detach();
    parked.clear();
  }
  ~WorkerReaper() { JoinAll(2.0); }

 private:
  struct Parked {
    std::thread thread;
    std::shared_ptr<MediaDecoder::Shared> shared;
  };
  std::mutex mutex;
  std::vector<Parked> parked;
};

std::chrono::steady_clock::duration Seconds(double s) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

}  // namespace

namespace {

// Allocator settings for decoder threads (AllocatorTrimDesktop.cpp says why).
void FixAllocatorThresholds() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (isMemoryTrimmed) LimitAllocatorArenas();
  });
}

}  // namespace

MediaDecoder::MediaDecoder(std::string location, DecoderOptions options) : shared(std::make_shared<Shared>()) {
  WorkerReaper::Get();  // constructed before any decoder, so it outlives them all
  FixAllocatorThresholds();
  ffmpeg::RouteLog();
  shared->location = std::move(location);
  if (options.pictureQueueSize < 2) options.pictureQueueSize = 2;
  shared->options = options;
  std::thread worker(RunDecoderWorker, shared);
  WorkerReaper::Get().Park(std::move(worker), shared);
}

MediaDecoder::~MediaDecoder() {
  shared->isAborted = true;
  {
    std::lock_guard audioLock(shared->audioMutex);
    std::lock_guard lock(shared->mutex);
    shared->audio.reset();
  }
  shared->wake.notify_all();
}

MediaDecoder::State MediaDecoder::GetState() const {
  std::lock_guard lock(shared->mutex);
  return shared->state;
}

const std::string& MediaDecoder::Location() const { return shared->location; }

std::string MediaDecoder::Error() const {
  std::lock_guard lock(shared->mutex);
  return shared->error;
}

const MediaInfo& MediaDecoder::Info() const { return shared->info; }

bool MediaDecoder::WaitUntilOpened(double timeoutSeconds) {
  std::unique_lock lock(shared->mutex);
  return shared->produced.wait_for(lock, Seconds(timeoutSeconds), [&] { return shared->state != State::Opening; });
}

void MediaDecoder::AttachAudio(std::shared_ptr<AudioStream> stream) {
  {
    std::lock_guard audioLock(shared->audioMutex);
    std::lock_guard lock(shared->mutex);
    shared->audio = std::move(stream);
    shared->isAudioDecided = true;
  }
  shared->wake.notify_all();
}

bool MediaDecoder::Front(Item& out) const {
  std::lock_guard lock(shared->mutex);
  shared->DropStale();
  if (shared->queue.empty()) return false;
  out = shared->queue.front().item;
  return true;
}

void MediaDecoder::PopFront() {
  {
    std::lock_guard lock(shared->mutex);
    shared->DropStale();
    if (!shared->queue.empty()) shared->queue.pop_front();
  }
  shared->wake.notify_all();
}

bool MediaDecoder::WaitForPictureAfter(double time, double timeoutSeconds) {
  std::unique_lock lock(shared->mutex);
  return shared->produced.wait_for(lock, Seconds(timeoutSeconds), [&] {
    if (shared->state == State::Failed) return true;
    shared->DropStale();
    if (shared->queue.size() >= shared->options.pictureQueueSize) return true;
    for (const Shared::Entry& e : shared->queue) {
      if (e.item.kind != Item::Kind::Picture || e.item.picture.time > time) return true;
    }
    return false;
  });
}

bool MediaDecoder::WaitForSound(double seconds, double timeoutSeconds) {
  std::unique_lock lock(shared->mutex);
  return shared->produced.wait_for(lock, Seconds(timeoutSeconds), [&] {
    if (shared->state == State::Failed) return true;
    shared->DropStale();
    if (!shared->queue.empty()) return true;
    const AudioStream* audio = shared->audio.get();
    if (!audio) return false;  // nothing to write to: the packets are dropped and the end comes soon
    return audio->FreeFrames() == 0 || static_cast<double>(audio->QueuedFrames()) >= seconds * AudioMixer::kRate;
  });
}

void MediaDecoder::Seek(double seconds) {
  if (seconds < 0) seconds = 0;
  {
    std::lock_guard audioLock(shared->audioMutex);
    std::lock_guard lock(shared->mutex);
    shared->seekTarget = seconds;
    shared->seekSerial.fetch_add(1);
    shared->queue.clear();
    shared->isSeekPending = true;
    shared->isAudioComplete = false;
    // Under audioMutex: the worker checks the serial before each write, so nothing stale follows.
    if (shared->audio) shared->audio->Clear();
  }
  shared->wake.notify_all();
}

bool MediaDecoder::IsSeeking() const {
  std::lock_guard lock(shared->mutex);
  if (shared->state != State::Open) return false;
  shared->DropStale();
  return shared->isSeekPending && shared->queue.empty();
}

bool MediaDecoder::WaitForSeek(double timeoutSeconds) {
  std::unique_lock lock(shared->mutex);
  return shared->produced.wait_for(lock, Seconds(timeoutSeconds), [&] {
    shared->DropStale();
    return !shared->isSeekPending || !shared->queue.empty() || shared->state != State::Open;
  });
}

bool MediaDecoder::AudioStartTime(double& time) const {
  if (shared->audioStartSerial.load() != shared->seekSerial.load()) return false;
  time = shared->audioStartTime.load();
  return true;
}

bool MediaDecoder::IsAudioComplete() const { return shared->isAudioComplete.load(); }

void ReapMediaWorkers() { WorkerReaper::Get().Reap(); }
void SetMediaMemoryTrim(bool isOn) { isMemoryTrimmed = isOn; }
void JoinMediaWorkers(double seconds) { WorkerReaper::Get().JoinAll(seconds); }

}  // namespace kp
