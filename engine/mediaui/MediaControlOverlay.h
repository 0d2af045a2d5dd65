// The media player's ready-made control panel: a play/pause button, a progress bar that also
// seeks (once, when the finger lifts), and the time ("mm:ss / mm:ss"). The widgets are its
// children, set in scene data.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace kp {

class Button;
class MediaPlayer;
class Registry;
class SceneObject;
class Slider;
class Text;

class MediaControlOverlay : public Component {
 public:
  // Fields: mediaPlayer (the player controlled), playPauseButton, playIcon (shown while not
  // playing), pauseIcon (shown while playing), progressBar (a Slider, 0..1 of the duration; while
  // it is held the bar and the time show the place under the finger, and the player seeks there
  // once on release), timeText. Operations: Reset, TogglePlayPause.
  Ref<MediaPlayer> mediaPlayer;
  Ref<Button> playPauseButton;
  Ref<SceneObject> playIcon;
  Ref<SceneObject> pauseIcon;
  Ref<Slider> progressBar;
  Ref<Text> timeText;

  // Back to the idle look: progress at 0, time "00:00 / 00:00", the play icon.
  void Reset();
  void TogglePlayPause();
  // The time label's text for a time and duration.
  static std::string TimeLabel(double time, double duration);

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  static void Register(Registry& r);

 private:
  void ShowPlaying(bool isPlaying);
  void OnProgressChanged(float value);
  Ref<Button> wiredButton;
  Ref<Slider> wiredSlider;
  int clickListener = 0, valueListener = 0;
  // The bar's value the user chose and that is not sought yet.
  bool hasChosenPosition = false;
  float chosenPosition = 0;
};

}  // namespace kp
