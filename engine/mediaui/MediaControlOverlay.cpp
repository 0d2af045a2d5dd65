/*
 * Keeps the panel's widgets and a MediaPlayer in step. OnEnable subscribes to the button and the
 * slider, and OnDisable undoes it. A slider change is only recorded when it happens; OnFrame later
 * turns it into one seek, once the bar is no longer held. OnFrame also writes the player's time
 * and state back to the widgets, without notification so that this is not taken for a user's
 * choice. Widgets that are not set are skipped.
 */
#include "engine/mediaui/MediaControlOverlay.h"
#include "engine/core/RegistryBuilder.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/media/MediaLocation.h"
#include "engine/media/MediaPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace kp {

std::string MediaControlOverlay::TimeLabel(double time, double duration) {
  return FormatMinutesSeconds(time) + " / " + FormatMinutesSeconds(duration);
}

// Changes the widgets and drops a pending seek, but leaves the player alone. While the player can
// play, the next OnFrame shows its real state again.
void MediaControlOverlay::Reset() {
  hasChosenPosition = false;
  if (Slider* s = progressBar.Get()) s->SetValueWithoutNotify(0);
  if (Text* t = timeText.Get()) t->SetText(TimeLabel(0, 0));
  ShowPlaying(false);
}

void MediaControlOverlay::TogglePlayPause() {
  MediaPlayer* player = mediaPlayer.Get();
  if (!player) return;
  if (player->IsPlaying()) {
    player->Control().Pause();
  } else {
    player->Control().Play();
  }
}

void MediaControlOverlay::ShowPlaying(bool isPlaying) {
  // An icon is switched only when its state is wrong, so calling this every frame costs no
  // repeated SetActive. The play icon is wrong when its active state equals isPlaying, the pause
  // icon when it differs.
  if (SceneObject* o = playIcon.Get(); o && o->IsActiveSelf() == isPlaying) o->SetActive(!isPlaying);
  if (SceneObject* o = pauseIcon.Get(); o && o->IsActiveSelf() != isPlaying) o->SetActive(isPlaying);
}

// Every move of a drag lands here; seeking on each would start a seek per frame of the drag.
void MediaControlOverlay::OnProgressChanged(float value) {
  hasChosenPosition = true;
  chosenPosition = value;
}

void MediaControlOverlay::OnEnable() {
  if (Button* b = playPauseButton.Get()) {
    // Remembers the widget actually subscribed to, since the public field may point to another one
    // by the time OnDisable runs. The listener captures this, so it has to be removed again.
    wiredButton = b;
    clickListener = b->onClick.AddListener([this] { TogglePlayPause(); });
  }
  if (Slider* s = progressBar.Get()) {
    wiredSlider = s;
    valueListener = s->onValueChanged.AddListener([this](float v) { OnProgressChanged(v); });
  }
}

void MediaControlOverlay::OnDisable() {
  // The listener number belongs to the wired widget, not to whatever playPauseButton refers to
  // now.
  if (Button* b = wiredButton.Get()) b->onClick.RemoveListener(clickListener);
  if (Slider* s = wiredSlider.Get()) s->onValueChanged.RemoveListener(valueListener);
  wiredButton = nullptr;
  wiredSlider = nullptr;
}

void MediaControlOverlay::OnFrame() {
  MediaPlayer* player = mediaPlayer.Get();
  if (!player || !player->CanPlay()) {
    // A choice made while nothing can play is forgotten, so it cannot cause a seek once media is
    // ready.
    hasChosenPosition = false;
    return;
  }
  double duration = player->Duration();
  double time = player->CurrentTime();
  Slider* s = progressBar.Get();
  bool isHeld = s && s->IsHeld();
  // Letting go at 0.25 of a 200 second video seeks to 50 seconds. The flag is cleared first, so
  // one choice gives one seek.
  if (hasChosenPosition && !isHeld) {
    hasChosenPosition = false;
    player->Control().Seek(static_cast<double>(chosenPosition) * duration);
    // The time read above is from before the seek.
    time = player->CurrentTime();
  }
  if (isHeld) {
    // The finger owns the bar: it stays where it is and the time shows the place under it.
    if (hasChosenPosition) time = static_cast<double>(chosenPosition) * duration;
  } else if (s && duration > 0) {
    // The bar follows the media; SetValueWithoutNotify keeps that from seeking.
    s->SetValueWithoutNotify(static_cast<float>(std::min(1.0, time / duration)));
  }
  if (Text* t = timeText.Get()) {
    std::string label = TimeLabel(time, duration);
    // The label changes about once a second, so most frames leave the text untouched.
    if (t->GetText() != label) t->SetText(label);
  }
  ShowPlaying(player->IsPlaying());
}

void MediaControlOverlay::Register(Registry& r) {
  r.Add<MediaControlOverlay, Component>("MediaControlOverlay")
      .Field("mediaPlayer", &MediaControlOverlay::mediaPlayer, "the player controlled")
      .Field("playPauseButton", &MediaControlOverlay::playPauseButton, "plays or pauses the player")
      .Field("playIcon", &MediaControlOverlay::playIcon, "shown while not playing")
      .Field("pauseIcon", &MediaControlOverlay::pauseIcon, "shown while playing")
      .Field("progressBar", &MediaControlOverlay::progressBar,
             "a Slider, 0..1 of the duration; seeks once when released")
      .Field("timeText", &MediaControlOverlay::timeText, "shows the time as mm:ss / mm:ss")
      .Operation("Reset", &MediaControlOverlay::Reset,
                 "back to the idle look: progress 0, time 00:00 / 00:00, the play icon")
      .Operation("TogglePlayPause", &MediaControlOverlay::TogglePlayPause,
                 "pauses a playing player, plays a paused one");
}

}  // namespace kp
