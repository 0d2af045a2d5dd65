/*
 * Drives the MediaPlayback that VideoSource holds from a handful of plain public fields, and turns
 * its events into scene events. Prepare opens the url, and the result arrives later through
 * OnPlaybackEvent, which raises the matching event. The settings fields are pushed to the playback
 * each frame, so changing one needs no call. Frame numbers are worked out here from picture times
 * and the frame rate, while the playback itself is moved in seconds.
 */
#include "engine/media/VideoPlayer.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"

namespace kp {

void VideoPlayer::Prepare() {
  MediaPlayback& p = Playback();
  // A failed playback or an edited url falls through and opens again. The comparison uses the url
  // as written, not the resolved path.
  if (p.IsOpen() && !p.HasFailed() && openedUrl == url) return;
  ApplySettings();
  openedUrl = url;
  requestedFrame = -1;
  p.Open(ResolveMediaPath(url), false);
}

bool VideoPlayer::IsPrepared() const {
  const MediaPlayback& p = Playback();
  // Editing url makes this false at once, even while the old video is still open. Media without
  // video has no picture to wait for.
  return p.IsReady() && openedUrl == url && (p.Picture() || !p.Info().hasVideo);
}

void VideoPlayer::Play() {
  Prepare();
  // Prepare returns early when the video is already open, so the settings are applied here as
  // well.
  ApplySettings();
  Playback().Play();
}

void VideoPlayer::Pause() { Playback().Pause(); }

void VideoPlayer::Stop() {
  requestedFrame = -1;
  Playback().Stop();
}

bool VideoPlayer::IsPlaying() const { return Playback().IsPlaying(); }

// Also true for a video that is ready but was never started.
bool VideoPlayer::IsPaused() const { return Playback().IsReady() && !Playback().IsPlaying(); }

uint64_t VideoPlayer::FrameCount() const { return Playback().Info().frameCount; }

double VideoPlayer::FrameRate() const { return Playback().Info().frameRate; }

int64_t VideoPlayer::Frame() const {
  const MediaPlayback& p = Playback();
  // During a jump the picture is still the old one, so the target frame is reported. After SetTime
  // there is no target frame, and the old picture's index is given until a new one arrives.
  if (p.IsSeeking() && requestedFrame >= 0) return requestedFrame;
  if (!p.Picture()) return -1;
  double rate = FrameRate();
  // Rounds because a picture's time times the rate can fall just below a whole number: 1.9999 must
  // give frame 2, not 1.
  return rate > 0 ? static_cast<int64_t>(std::llround(p.Picture().time * rate)) : 0;
}

void VideoPlayer::SetFrame(int64_t frame) {
  double rate = FrameRate();
  uint64_t count = FrameCount();
  if (!Playback().IsReady() || rate <= 0) return;
  // With 100 frames at 25 per second, a request for 250 becomes 99 and seeks to 3.96 seconds. An
  // unknown count (0) leaves the upper end open.
  if (count > 0) frame = std::min<int64_t>(frame, static_cast<int64_t>(count) - 1);
  frame = std::max<int64_t>(frame, 0);
  requestedFrame = frame;
  Playback().Seek(static_cast<double>(frame) / rate);
}

double VideoPlayer::Time() const { return Playback().Time(); }

void VideoPlayer::SetTime(double seconds) {
  requestedFrame = -1;
  Playback().Seek(seconds);
}

double VideoPlayer::Length() const { return Playback().Duration(); }

void VideoPlayer::ApplySettings() {
  Playback().SetVolume(std::clamp(audioVolume, 0.0f, 1.0f));
  Playback().SetMuted(isAudioMuted);
  Playback().SetLooping(isLooping);
}

void VideoPlayer::OnStart() {
  if (isPlayOnStart && !url.empty()) Play();
}

// The fields have no setters, so this is how a change made during playback takes effect.
void VideoPlayer::OnFrame() { ApplySettings(); }

void VideoPlayer::OnDestroy() { Playback().Close(); }

void VideoPlayer::OnPlaybackEvent(MediaPlayback& source, MediaEventType type, MediaErrorCode) {
  switch (type) {
    case MediaEventType::FirstFrameReady: onPrepareCompleted.Invoke(this); break;
    case MediaEventType::ReadyToPlay:
      // Media with video reports completion at its first picture instead, so the event is not
      // raised twice for one opening.
      if (!source.Info().hasVideo) onPrepareCompleted.Invoke(this);
      break;
    case MediaEventType::Started: onStarted.Invoke(this); break;
    case MediaEventType::FinishedPlaying:
    case MediaEventType::LoopPointReached: onLoopPointReached.Invoke(this); break;
    case MediaEventType::FinishedSeeking:
      // Cleared before the listeners run, so a SetFrame called from one of them keeps its new
      // target.
      requestedFrame = -1;
      onSeekCompleted.Invoke(this);
      break;
    case MediaEventType::Error: onErrorReceived.Invoke(this, source.LastError()); break;
    default: break;
  }
}

void VideoPlayer::Register(Registry& r) {
  r.Add<VideoPlayer, VideoSource>("VideoPlayer")
      .Field("url", &VideoPlayer::url, "a URL, an absolute path or a path in the asset folders")
      .Field("isPlayOnStart", &VideoPlayer::isPlayOnStart, "prepare and play before the first frame")
      .Field("isLooping", &VideoPlayer::isLooping, "start again at the end")
      .Field("audioVolume", &VideoPlayer::audioVolume, "0..1")
      .Field("isAudioMuted", &VideoPlayer::isAudioMuted, "plays on silently")
      .Field("onPrepareCompleted", &VideoPlayer::onPrepareCompleted, "raised when the video is open and ready to play")
      .Field("onStarted", &VideoPlayer::onStarted, "raised when playback starts")
      .Field("onLoopPointReached", &VideoPlayer::onLoopPointReached,
             "raised at the end of the video, also when looping")
      .Field("onSeekCompleted", &VideoPlayer::onSeekCompleted, "raised when a jump has arrived")
      .Field("onErrorReceived", &VideoPlayer::onErrorReceived,
             "raised with the player and a message when opening or reading fails")
      .Operation("Prepare", &VideoPlayer::Prepare, "opens url unless it is open or opening; onPrepareCompleted follows")
      .Operation("Play", &VideoPlayer::Play, "prepares first when needed, then plays")
      .Operation("Pause", &VideoPlayer::Pause, "pauses where it is")
      .Operation("Stop", &VideoPlayer::Stop, "stops at the start; the video stays prepared")
      .Operation("SetFrame", &VideoPlayer::SetFrame, "jumps to a frame, kept within the video")
      .Operation("SetTime", &VideoPlayer::SetTime, "jumps to a time in seconds");
}

}  // namespace kp
