/*
 * Connects scene fields and operations to the playback object that Playback() returns, and passes
 * its events on to listeners. The volume, mute and loop fields hold the wanted state: they are
 * pushed down before media opens, before playback resumes, after an audio setter and once per
 * frame. Media opens through an explicit OpenMedia call, through AutoOpen from the create and
 * start hooks, or through Play when nothing is open yet.
 */
#include "engine/media/MediaPlayer.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/media/MediaLocation.h"
#include "engine/media/PlaybackBackend.h"

namespace kp {

// Only a path that ParseMediaLocation rejects and that has no "://" goes to the platform lookup.
// Everything else comes back unchanged, including an empty path and, while no Engine is current, a
// path that would otherwise be looked up.
std::string VideoSource::ResolveMediaPath(const std::string& path) {
  MediaLocation location;
  std::string problem;
  if (path.empty() || ParseMediaLocation(path, location, problem)) return path;
  bool hasScheme = path.find("://") != std::string::npos;
  if (hasScheme || !Engine::HasCurrent()) return path;  // refused by the backend, by name
  return ResolvePlatformMediaPath(path);
}

void VideoSource::Register(Registry& r) { r.Add<VideoSource, Component>("VideoSource"); }

void MediaPlayer::OpenMedia(const std::string& path, bool isAutoPlay) {
  // The settings go first, so that media which starts by itself already has its volume, mute and
  // loop state.
  ApplySettings();
  Playback().Open(ResolveMediaPath(path), isAutoPlay);
}

void MediaPlayer::CloseMedia() { Playback().Close(); }

void MediaPlayer::SetAudioVolume(float volume) {
  // Out-of-range values are pulled to the nearest end: 1.5 is stored as 1 and -0.2 as 0.
  audioVolume = std::clamp(volume, 0.0f, 1.0f);
  ApplySettings();
}

void MediaPlayer::SetAudioMuted(bool isMuted) {
  isAudioMuted = isMuted;
  ApplySettings();
}

void MediaPlayer::Play() {
  // Play before the editor's media was opened (another component's first frame ran first).
  if (!Playback().IsOpen() && !mediaPath.empty()) {
    // Passes true rather than isAutoStart, because the caller has asked for playback. Returning
    // here is enough: OpenMedia applies the settings itself.
    OpenMedia(mediaPath, true);
    return;
  }
  ApplySettings();
  Playback().Play();
}

void MediaPlayer::Pause() { Playback().Pause(); }
void MediaPlayer::Stop() { Playback().Stop(); }
void MediaPlayer::Seek(double seconds) { Playback().Seek(seconds); }

void MediaPlayer::ApplySettings() {
  Playback().SetVolume(audioVolume);
  Playback().SetMuted(isAudioMuted);
  Playback().SetLooping(isLooping);
}

// Scene data sets the fields before OnCreate; code that adds the component sets them before OnStart.
void MediaPlayer::OnCreate() { AutoOpen(); }
void MediaPlayer::OnStart() { AutoOpen(); }

void MediaPlayer::AutoOpen() {
  // Runs from both OnCreate and OnStart but opens at most once per player. If mediaPath is still
  // empty in OnCreate, the flag stays false and OnStart gets its turn. Without the flag, media
  // closed between the two hooks would be opened again.
  if (isAutoOpen && !mediaPath.empty() && !Playback().IsOpen() && !hasAutoOpened) {
    hasAutoOpened = true;
    OpenMedia(mediaPath, isAutoStart);
  }
}

// Fields set directly (by code or scene data) take effect within the frame.
void MediaPlayer::OnFrame() { ApplySettings(); }

void MediaPlayer::OnDestroy() { Playback().Close(); }

void MediaPlayer::OnPlaybackEvent(MediaPlayback&, MediaEventType type, MediaErrorCode error) {
  // An error reaches both events, onMediaEvent first with the code, then onError without
  // arguments.
  onMediaEvent.Invoke(this, type, error);
  if (type == MediaEventType::Error) onError.Invoke();
}

void MediaPlayer::Register(Registry& r) {
  r.Add<MediaPlayer, VideoSource>("MediaPlayer")
      .Field("mediaPath", &MediaPlayer::mediaPath, "a URL, an absolute path or a path in the asset folders")
      .Field("isAutoOpen", &MediaPlayer::isAutoOpen, "open mediaPath before the first frame")
      .Field("isAutoStart", &MediaPlayer::isAutoStart, "play as soon as opened media is ready")
      .Field("isLooping", &MediaPlayer::isLooping, "start again at the end")
      .Field("audioVolume", &MediaPlayer::audioVolume, "0..1")
      .Field("isAudioMuted", &MediaPlayer::isAudioMuted, "plays on silently")
      .Field("onMediaEvent", &MediaPlayer::onMediaEvent,
             "raised with the player, the event kind and the error code, on the main thread")
      .Field("onError", &MediaPlayer::onError,
             "raised with each error event: opening or reading failed, nothing more comes")
      .Operation("OpenMedia", &MediaPlayer::OpenMedia, "closes what is open and opens the path; true: plays when ready")
      .Operation("OpenMediaPath", &MediaPlayer::OpenMediaPath, "OpenMedia with isAutoStart")
      .Operation("Play", &MediaPlayer::Play, "starts or resumes the opened media")
      .Operation("Pause", &MediaPlayer::Pause, "pauses where it is")
      .Operation("Stop", &MediaPlayer::Stop, "pauses and goes back to the start")
      .Operation("CloseMedia", &MediaPlayer::CloseMedia, "closes the media")
      .Operation("Seek", &MediaPlayer::Seek, "jumps to a time in seconds")
      .Operation("SetAudioVolume", &MediaPlayer::SetAudioVolume, "sets the volume, 0..1")
      .Operation("SetAudioMuted", &MediaPlayer::SetAudioMuted, "mutes (true) or unmutes (false)");
}

}  // namespace kp
