// A player of audio clips attached to a scene object: play from the start, pause, resume, stop,
// volume, mute and looping, mixed (without spatial placement) by the process's AudioMixer.
#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kp {

namespace audio {
struct Voice;
}

class Registry;

class AudioSource : public Component {
 public:
  // Fields: clip (the clip Play starts), volume (0..1), isLoop (restart at the end), isPlayOnAwake
  // (play when first enabled; default off), isMute (plays on silently).
  // Operations: Play (from the start), Pause, UnPause / Resume, Stop.
  // Queries: IsPlaying (started, not paused, not at its end), IsPaused, GetTime / SetTime (seconds).
  // Changes to volume, isLoop and isMute reach a playing clip in the frame they are made; a new clip
  // takes effect at the next Play.
  Ref<AudioClip> clip;
  float volume = 1;
  bool isLoop = false;
  bool isPlayOnAwake = false;
  bool isMute = false;

  AudioSource();
  ~AudioSource() override;

  void Play();
  void Pause();
  void UnPause();
  void Resume() { UnPause(); }
  void Stop();
  bool IsPlaying() const;
  bool IsPaused() const;
  double GetTime() const;
  void SetTime(double seconds);  // moves a playing or paused clip; clamped to the clip

  // Plays a clip once from a temporary object at position, removed when the clip has ended. Returns
  // that object's source (null, with an error logged, without a clip).
  static AudioSource* PlayClipAtPoint(AudioClip* clip, Vec3 position, float volume = 1);

  void OnEnable() override;
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Register(Registry& r);

 private:
  void PushSettings();
  std::shared_ptr<audio::Voice> voice;
  bool hasAwoken = false;
  float pushedVolume = 1;
  bool pushedLoop = false;
  bool pushedMute = false;
};

}  // namespace kp
