// Playback in a browser: the page's own <video> element decodes (in hardware where the phone can)
// and streams over HTTP with byte ranges, which WebAssembly cannot (no sockets), and plays the sound
// itself. The engine polls the element once a frame and raises the same events as the decoder core's
// playback, in the same order, with the same error texts; the picture stays in the element and the
// renderer copies it into a texture (PictureFormat::Element), so fades, letterboxing and everything
// drawn above the video work as natively. The page's side keeps the elements in Module.kpVideos.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/MediaLocation.h"
#include "engine/media/PlaybackBackend.h"

namespace kp {

namespace {

// Makes a hidden <video> for `source` (a URL, or a file of the page's file system when isFile) and
// returns its handle; 0 when a file cannot be read. Sound that the browser's autoplay rule refuses
// before the user's first touch plays muted until that touch (as the page's audio context waits).
// clang-format off
EM_JS(int, kp_video_open, (const char* source, int isFile), {
  // mutedStarts: plays begun muted because no touch had come yet (the page's tests read it).
  const videos = Module.kpVideos || (Module.kpVideos = {next: 1, all: {}, mutedStarts: 0});
  if (!videos.box) {
    // In the document (a browser may not present the pictures of a detached element), out of sight.
    videos.box = document.createElement("div");
    videos.box.style.cssText = "position:fixed;left:0;top:0;width:2px;height:2px;overflow:hidden;opacity:0.01;pointer-events:none;z-index:-1";
    document.body.appendChild(videos.box);
    const unmute = () => {
      for (const id in videos.all) {
        const v = videos.all[id];
        if (v.isPolicyMuted) { v.isPolicyMuted = false; v.el.muted = v.isMuted; }
      }
    };
    for (const name of ["pointerdown", "touchend", "keydown", "mousedown"]) window.addEventListener(name, unmute, {capture: true});
    // Hidden: the animation frames stop and so does the app's clock; the videos wait with it.
    document.addEventListener("visibilitychange", () => {
      for (const id in videos.all) {
        const v = videos.all[id];
        if (document.visibilityState === "hidden" && !v.el.paused) { v.isHeld = true; v.el.pause(); }
        else if (document.visibilityState !== "hidden" && v.isHeld) { v.isHeld = false; v.play(); }
      }
    });
  }
  let address = UTF8ToString(source);
  let blob = "";
  if (isFile) {
    let bytes;
    try { bytes = Module.FS.readFile(address); } catch (e) { return 0; }
    blob = address = URL.createObjectURL(new Blob([bytes], {type: address.toLowerCase().endsWith(".webm") ? "video/webm" : "video/mp4"}));
  } else {
    address = new URL(address, document.baseURI).href;
  }
  const el = document.createElement("video");
  // Pictures of another origin reach WebGL only through CORS (and the isolated page needs it anyway).
  if (!isFile) el.crossOrigin = "anonymous";
  el.preload = "auto";
  el.playsInline = true;
  el.setAttribute("playsinline", "");
  el.disablePictureInPicture = true;
  el.width = 2;
  el.height = 2;
  const v = {el: el, blob: blob, frames: 0, seeked: 0, step: 0, lastTime: -1, error: "", isMuted: false,
             isPolicyMuted: false, isHeld: false, isWanted: false};
  v.play = () => {
    v.isWanted = true;
    const sticky = navigator.userActivation ? navigator.userActivation.hasBeenActive : false;
    if (!el.muted && !sticky) { v.isPolicyMuted = true; el.muted = true; videos.mutedStarts++; }
    const started = el.play();
    if (started) started.catch((e) => {
      if (!v.isWanted) return;
      if (e && e.name === "NotAllowedError" && !el.muted) {
        v.isPolicyMuted = true;
        el.muted = true;
        videos.mutedStarts++;
        el.play().catch(() => {});
      }
    });
  };
  el.addEventListener("seeked", () => { v.seeked++; });
  el.addEventListener("error", () => {
    const e = el.error;
    const what = !e ? "" : e.code === 1 ? "aborted" : e.code === 2 ? "network error" : e.code === 3 ? "cannot be decoded"
               : "not found, or not a video the browser plays";
    v.error = what + (e && e.message ? " (" + e.message + ")" : "");
  });
  if (el.requestVideoFrameCallback) {
    const onFrame = (now, meta) => {
      v.frames++;
      // The smallest step between presented pictures is the frame interval.
      if (v.lastTime >= 0 && meta.mediaTime > v.lastTime) {
        const step = meta.mediaTime - v.lastTime;
        if (!v.step || step < v.step * 0.95) v.step = step;
      }
      v.lastTime = meta.mediaTime;
      if (videos.all[id] === v) el.requestVideoFrameCallback(onFrame);
    };
    el.requestVideoFrameCallback(onFrame);
  }
  const id = videos.next++;
  videos.all[id] = v;
  el.src = address;
  videos.box.appendChild(el);
  el.load();
  return id;
})
// clang-format on

// The element's state, into out[0..13]: ready state, time, duration (-1: endless), paused, ended,
// seeking, error code, width, height, pictures presented, seeks done, frame interval, network
// state, whether it has sound (-1: the browser does not say).
// clang-format off
EM_JS(void, kp_video_poll, (int id, double* out), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (!v) return;
  const el = v.el;
  const d = el.duration;
  const sound = el.mozHasAudio !== undefined ? (el.mozHasAudio ? 1 : 0)
              : el.webkitAudioDecodedByteCount !== undefined ? (el.webkitAudioDecodedByteCount > 0 ? 1 : -1)
              : el.audioTracks ? (el.audioTracks.length > 0 ? 1 : 0) : -1;
  const values = [el.readyState, el.currentTime, isFinite(d) ? d : (isNaN(d) ? 0 : -1), el.paused ? 1 : 0, el.ended ? 1 : 0,
                  el.seeking ? 1 : 0, v.error ? (el.error ? el.error.code : 4) : 0, el.videoWidth, el.videoHeight, v.frames,
                  v.seeked, v.step, el.networkState, sound];
  // A view of its own: the memory may have grown since the runtime's views were made.
  new Float64Array(wasmMemory.buffer, out, values.length).set(values);
})
// clang-format on

// clang-format off
EM_JS(void, kp_video_error, (int id, char* out, int size), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  stringToUTF8(v ? v.error : "", out, size);
})
// clang-format on

// clang-format off
EM_JS(void, kp_video_play, (int id), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (v) v.play();
})
// clang-format on

// clang-format off
EM_JS(void, kp_video_pause, (int id), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (!v) return;
  v.isWanted = false;
  v.isHeld = false;
  v.el.pause();
})
// clang-format on

// clang-format off
EM_JS(void, kp_video_seek, (int id, double seconds), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (v) v.el.currentTime = seconds;
})
// clang-format on

// clang-format off
EM_JS(void, kp_video_sound, (int id, double volume, int isMuted), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (!v) return;
  v.isMuted = isMuted != 0;
  v.el.volume = Math.min(1, Math.max(0, volume));
  v.el.muted = v.isMuted || v.isPolicyMuted;
})
// clang-format on

// clang-format off
EM_JS(void, kp_video_close, (int id), {
  const v = Module.kpVideos && Module.kpVideos.all[id];
  if (!v) return;
  delete Module.kpVideos.all[id];
  v.isWanted = false;
  v.el.pause();
  v.el.removeAttribute("src");
  v.el.load();  // lets go of the stream
  v.el.remove();
  if (v.blob) URL.revokeObjectURL(v.blob);
})
// clang-format on

// HTMLMediaElement's ready states.
constexpr double kHaveCurrentData = 2, kHaveFutureData = 3;
// Playing with nothing to show for this long counts as a stall, as natively.
constexpr double kStallSeconds = 0.5;

struct ElementState {
  double readyState = 0, time = 0, duration = 0;
  bool isPaused = true, isEnded = false, isSeeking = false;
  int errorCode = 0;
  int width = 0, height = 0;
  double frames = 0, seeks = 0, frameStep = 0, networkState = 0, sound = -1;
};

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class ElementPlayback final : public PlaybackBackend {
 public:
  explicit ElementPlayback(PlaybackEvents& owner) : events(owner) {}
  ~ElementPlayback() override { Release(); }
  ElementPlayback(const ElementPlayback&) = delete;
  ElementPlayback& operator=(const ElementPlayback&) = delete;

  void Open(const std::string& newLocation, bool isAutoPlay) override;
  void Close() override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Seek(double seconds) override;

  bool IsOpen() const override { return isOpen; }
  bool IsOpening() const override { return isOpen && !isReady && !hasFailed; }
  bool IsReady() const override { return isReady; }
  bool HasFailed() const override { return hasFailed; }
  bool IsPlaying() const override { return isPlaying; }
  bool IsFinished() const override { return isFinished; }
  bool IsSeeking() const override { return isSeekPending; }
  bool IsBuffering() const override { return isBuffering; }
  const std::string& Location() const override { return location; }
  const std::string& LastError() const override { return lastError; }
  const MediaInfo& Info() const override { return isReady ? info : noInfo; }
  double Time() const override;
  const VideoFrame& Picture() const override { return picture; }
  const AudioStream* AudioOut() const override { return nullptr; }  // the browser plays the sound

  void SetVolume(float v) override;
  void SetMuted(bool isOn) override;
  void SetLooping(bool isOn) override { isLooping = isOn; }
  bool IsLooping() const override { return isLooping; }
  void SetFollowsOutput(bool) override {}  // the element keeps its picture and sound together
  void Update(double dt, bool isLockstep, double waitSeconds) override;
  DecoderOptions& Options() override { return options; }

 private:
  void Raise(MediaEventType type, MediaErrorCode error = MediaErrorCode::None) { events.Raise(type, error); }
  void Release();
  void Fail(const std::string& message);
  void Poll();
  void OnReady();
  void StartPlaying();
  void SeekInternal(double seconds, bool isReported);
  void ApplySound();
  std::string ElementError();
  void UpdatePicture();

  PlaybackEvents& events;
  DecoderOptions options;
  MediaInfo info;
  const MediaInfo noInfo;
  ElementState state;
  std::string location;
  std::string lastError;
  VideoFrame picture;
  int element = 0;
  double openedAt = 0;
  bool isOpen = false, isReady = false, hasFailed = false;
  bool isPlaying = false, wantsPlay = false;
  bool isFinished = false, isBroken = false;
  bool isLooping = false;
  bool isSeekPending = false, isSeekReported = false;
  double seekTarget = 0, seeksAwaited = 0;
  double pendingSeek = -1;
  bool hasFirstPicture = false;
  bool isBuffering = false, isStalled = false;
  double starvedSeconds = 0;
  double shownFrames = -1, shownTime = -1, shownSeeks = -1;
  uint64_t serial = 0;
  float volume = 1;
  bool isMuted = false;
};

void ElementPlayback::Release() {
  if (element) kp_video_close(element);
  element = 0;
}

void ElementPlayback::Open(const std::string& newLocation, bool isAutoPlay) {
  Close();
  location = newLocation;
  isOpen = true;
  wantsPlay = isAutoPlay;
  openedAt = SteadySeconds();
  MediaLocation where;
  std::string problem;
  bool isRelative = !newLocation.empty() && newLocation.front() != '/' && newLocation.find("://") == std::string::npos;
  if (isRelative) {
    // A file of the page (the logo ships beside it), by an address relative to the page.
    element = kp_video_open(newLocation.c_str(), 0);
  } else if (!ParseMediaLocation(newLocation, where, problem)) {
    Fail("cannot open media \"" + newLocation + "\": " + problem);
  } else if (where.isNetwork) {
    element = kp_video_open(newLocation.c_str(), 0);
  } else {
    // A file of the page's own file system (downloaded content): the element reads a copy of it.
    std::string path = where.ffmpegUrl.substr(5);  // after "file:"
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
      Fail("cannot open media \"" + newLocation + "\": No such file or directory");
    else if (!(element = kp_video_open(path.c_str(), 1)))
      Fail("cannot open media \"" + newLocation + "\": cannot be read");
  }
  if (element) ApplySound();
}

void ElementPlayback::Fail(const std::string& message) {
  hasFailed = true;
  wantsPlay = false;
  lastError = message;
  Log::Error(lastError);
  Raise(MediaEventType::Error, MediaErrorCode::LoadFailed);
}

void ElementPlayback::Close() {
  if (!isOpen) return;
  Raise(MediaEventType::Closing);
  Release();
  info = {};
  state = {};
  picture = {};
  isOpen = isReady = hasFailed = false;
  isPlaying = wantsPlay = false;
  isFinished = isBroken = false;
  isSeekPending = isSeekReported = false;
  pendingSeek = -1;
  hasFirstPicture = false;
  isBuffering = isStalled = false;
  starvedSeconds = 0;
  shownFrames = shownTime = shownSeeks = -1;
}

void ElementPlayback::Play() {
  if (!isOpen || hasFailed) return;
  if (!isReady) {
    wantsPlay = true;
    return;
  }
  if (isPlaying) return;
  if (isFinished || isBroken) SeekInternal(0, false);
  StartPlaying();
}

void ElementPlayback::StartPlaying() {
  isPlaying = true;
  wantsPlay = false;
  isFinished = false;
  kp_video_play(element);
  Raise(MediaEventType::Started);
}

void ElementPlayback::Pause() {
  wantsPlay = false;
  if (!isPlaying) return;
  isPlaying = false;
  kp_video_pause(element);
  if (isBuffering) {
    isBuffering = false;
    Raise(MediaEventType::FinishedBuffering);
  }
}

void ElementPlayback::Stop() {
  Pause();
  if (!isOpen) return;
  if (!isReady) {
    pendingSeek = -1;
    return;
  }
  if (Time() > 0 || isFinished || isBroken) SeekInternal(0, false);
  isFinished = false;
}

void ElementPlayback::Seek(double seconds) {
  if (!isOpen || hasFailed) return;
  if (!isReady) {
    pendingSeek = std::max(0.0, seconds);
    return;
  }
  SeekInternal(seconds, true);
}

void ElementPlayback::SeekInternal(double seconds, bool isReported) {
  if (!(seconds >= 0)) seconds = 0;
  if (info.duration > 0 && seconds > info.duration) seconds = info.duration;
  kp_video_seek(element, seconds);
  // The element reports each finished seek; this one is done when its count reaches the next.
  seeksAwaited = state.seeks + 1;
  seekTarget = seconds;
  isSeekPending = true;
  isSeekReported = isReported;
  isFinished = isBroken = false;
  starvedSeconds = 0;
}

double ElementPlayback::Time() const {
  if (!isReady) return 0;
  return std::max(0.0, isSeekPending ? seekTarget : state.time);
}

void ElementPlayback::SetVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  ApplySound();
}

void ElementPlayback::SetMuted(bool isOn) {
  isMuted = isOn;
  ApplySound();
}

void ElementPlayback::ApplySound() {
  if (element) kp_video_sound(element, volume, isMuted ? 1 : 0);
}

std::string ElementPlayback::ElementError() {
  char text[512] = {};
  kp_video_error(element, text, sizeof text);
  return text[0] ? text : "not found, or not a video the browser plays";
}

void ElementPlayback::Poll() {
  double v[14] = {};
  kp_video_poll(element, v);
  state.readyState = v[0];
  state.time = v[1];
  state.duration = v[2];
  state.isPaused = v[3] != 0;
  state.isEnded = v[4] != 0;
  state.isSeeking = v[5] != 0;
  state.errorCode = static_cast<int>(v[6]);
  state.width = static_cast<int>(v[7]);
  state.height = static_cast<int>(v[8]);
  state.frames = v[9];
  state.seeks = v[10];
  state.frameStep = v[11];
  state.networkState = v[12];
  state.sound = v[13];
}

void ElementPlayback::OnReady() {
  isReady = true;
  info.duration = state.duration > 0 ? state.duration : 0;
  info.hasVideo = state.width > 0 && state.height > 0;
  info.hasAudio = state.sound != 0;  // the browser may not say before it plays: count on sound
  info.width = state.width;
  info.height = state.height;
  Raise(MediaEventType::MetaDataReady);
  Raise(MediaEventType::ReadyToPlay);
  if (pendingSeek >= 0) {
    SeekInternal(pendingSeek, true);
    pendingSeek = -1;
  }
  if (wantsPlay) StartPlaying();
}

void ElementPlayback::UpdatePicture() {
  if (!info.hasVideo || state.readyState < kHaveCurrentData) return;
  // A new picture: one more presented (where the browser tells), else a new time, or a seek's end.
  bool isCounted = state.frames > 0;
  bool isNew = isCounted ? state.frames != shownFrames : state.time != shownTime;
  if (state.seeks != shownSeeks || state.width != picture.width || state.height != picture.height) isNew = true;
  if (!isNew && picture) return;
  shownFrames = state.frames;
  shownTime = state.time;
  shownSeeks = state.seeks;
  picture.format = PictureFormat::Element;
  picture.element = element;
  picture.width = state.width;
  picture.height = state.height;
  picture.time = state.time;
  picture.duration = info.frameRate > 0 ? 1 / info.frameRate : 0;
  picture.serial = ++serial;
  if (!hasFirstPicture) {
    hasFirstPicture = true;
    Raise(MediaEventType::FirstFrameReady);
  }
}

void ElementPlayback::Update(double dt, bool, double) {
  if (!isOpen || !element) return;
  Poll();
  if (!isReady && !hasFailed) {
    if (state.errorCode != 0) {
      Fail("cannot open media \"" + location + "\": " + ElementError());
    } else if (SteadySeconds() - openedAt > options.openTimeoutSeconds) {
      Fail("cannot open media \"" + location + "\": timed out");
    } else if (state.readyState >= kHaveCurrentData) {
      OnReady();
    }
  }
  if (!isReady || hasFailed) return;
  if (state.frameStep > 0 && info.frameRate == 0) {
    // Whole and common rates (23.976, 29.97) stand as they are; the step is a rounded time.
    info.frameRate = std::round(1000.0 / state.frameStep) / 1000.0;
    info.frameCount = static_cast<uint64_t>(std::llround(info.duration * info.frameRate));
  }
  if (isSeekPending && state.seeks >= seeksAwaited && !state.isSeeking) {
    isSeekPending = false;
    if (isSeekReported) Raise(MediaEventType::FinishedSeeking);
  }
  if (!isBroken && state.errorCode != 0) {
    // The pictures so far were shown; then the player stalls on the break, as natively.
    isBroken = true;
    lastError = "media \"" + location + "\" broke off: " + ElementError();
    Log::Error(lastError);
    isPlaying = false;
    Raise(MediaEventType::Error, MediaErrorCode::DecodeFailed);
    Raise(MediaEventType::Stalled);
    isStalled = true;
    return;
  }
  if (!isSeekPending) UpdatePicture();
  if (isPlaying && !isSeekPending && state.isEnded) {
    if (isLooping) {
      SeekInternal(0, false);
      kp_video_play(element);
      Raise(MediaEventType::LoopPointReached);
    } else {
      isFinished = true;
      isPlaying = false;
      Raise(MediaEventType::FinishedPlaying);
    }
  }
  // Buffering: playing, and the element has not the data to go on.
  bool isStarving = isPlaying && !isSeekPending && !state.isEnded && state.readyState < kHaveFutureData;
  if (isStarving) {
    starvedSeconds += dt;
    if (!isBuffering) {
      isBuffering = true;
      Raise(MediaEventType::StartedBuffering);
    }
    if (!isStalled && starvedSeconds >= kStallSeconds) {
      isStalled = true;
      Raise(MediaEventType::Stalled);
    }
  } else if (isBuffering || isStalled) {
    starvedSeconds = 0;
    if (isStalled) {
      isStalled = false;
      Raise(MediaEventType::Unstalled);
    }
    if (isBuffering) {
      isBuffering = false;
      Raise(MediaEventType::FinishedBuffering);
    }
  }
}

}  // namespace

// The asset folders hold what the page packed or downloaded; a path found in none of them is a
// file beside the page (the logo video), which the element reads by its address.
std::string ResolvePlatformMediaPath(const std::string& path) {
  std::string resolved = Engine::Current().Assets().ResolvePath(path);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(resolved, ec)) return path;
  auto absolute = std::filesystem::absolute(resolved, ec);
  return ec ? path : absolute.string();
}

std::unique_ptr<PlaybackBackend> MakePlaybackBackend(PlaybackEvents& events) {
  return std::make_unique<ElementPlayback>(events);
}

// The browser's elements hold no threads of ours.
void ReapMediaWorkers() {}
void JoinMediaWorkers(double) {}

}  // namespace kp
