/*
 * Shows a control panel over a video on a tap or Space and fades it out after quiet time. OnFrame
 * drives it: it checks the screen and the media first, then reads Space, then counts the idle
 * seconds. Show, Hide and HideNow share isShown and end the group's running tweens before they set
 * a new alpha, so two fades never pull at it together.
 */
#include "app/video/PlayerControls.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/input/Input.h"
#include "engine/media/MediaPlayer.h"
#include "engine/mediaui/MediaControlOverlay.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

bool PlayerControls::IsScreenShowing() const {
  const UIGroup* group = screen.Get();
  // VideoPlayerController turns the group's input on after its fade-in and off in Close, so the
  // panel cannot open during either fade.
  return group && group->isBlockingInput && group->IsActiveAndEnabled();
}

bool PlayerControls::CanControl() const {
  const MediaControlOverlay* o = overlay.Get();
  const MediaPlayer* player = o ? o->mediaPlayer.Get() : nullptr;
  // Media that could not be opened leaves a black screen: the panel still shows, for its close key.
  return player && ((player->CanPlay() && !player->IsFinished()) || player->Playback().HasFailed());
}

void PlayerControls::Show() {
  // Reset before the early return, so a tap on a panel already shown still restarts the wait.
  idleSeconds = 0;
  if (isShown || !IsScreenShowing() || !CanControl()) return;
  UIGroup* group = panel.Get();
  if (!group) return;
  // Reached only with a panel group at hand; without one the state stays hidden and the next Show
  // tries again.
  isShown = true;
  if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(group);
  group->SetBlockingInput(true);
  TweenAlpha(*group, 1, fadeDuration);
}

void PlayerControls::Hide() {
  // OnFrame calls Hide on each frame without a usable video; this check lets the fade start once.
  if (!isShown) return;
  isShown = false;
  UIGroup* group = panel.Get();
  if (!group) return;
  if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(group);
  // Input goes at once: a tap during the fade is a tap on the picture, never on a fading key.
  group->SetBlockingInput(false);
  TweenAlpha(*group, 0, fadeDuration);
}

void PlayerControls::HideNow() {
  // No isShown check here, unlike Hide: on enabling, the flag is false while the group may still
  // have a visible alpha from the scene.
  isShown = false;
  UIGroup* group = panel.Get();
  if (!group) return;
  if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(group);
  group->SetBlockingInput(false);
  group->SetAlpha(0);
}

void PlayerControls::TogglePause() {
  if (!IsScreenShowing() || !CanControl()) return;
  if (MediaControlOverlay* o = overlay.Get()) o->TogglePlayPause();
  Show();
}

void PlayerControls::OnPointerDown(const PointerEventData&) { Show(); }

void PlayerControls::OnFrame() {
  if (!IsScreenShowing() || !CanControl()) {
    // The screen closing or the video ending: the panel fades with what goes on underneath.
    Hide();
    // Leaving here also keeps Space from doing anything while no video can be driven.
    return;
  }
  if (Input::GetKeyDown(Key::Space)) TogglePause();
  if (!isShown) return;
  const MediaControlOverlay* o = overlay.Get();
  // Means "not playing" for whatever reason, so media that stands still without a user's pause
  // holds the panel open too.
  const bool isPaused = o && o->mediaPlayer && !o->mediaPlayer->IsPlaying();
  if (isPaused || Input::TouchCount() > 0 || Input::GetMouseButton(0)) {
    idleSeconds = 0;
    return;
  }
  // Unscaled time keeps the count running when the game's time scale is 0. With a hideDelay of 3
  // and 60 frames a second, about 180 quiet frames hide the panel.
  idleSeconds += Engine::Current().unscaledDeltaTime;
  if (idleSeconds >= hideDelay) Hide();
}

void PlayerControls::Register(Registry& r) {
  r.Add<PlayerControls, Component>("PlayerControls")
      .Description(
          "on a full-screen target under a player's panel: a tap shows the panel, quiet seconds hide it, Space pauses")
      .Field("overlay", &PlayerControls::overlay, "the MediaControlOverlay the panel drives (pause, seek, time)")
      .Field("panel", &PlayerControls::panel, "the panel's group: alpha 0 and no input while hidden")
      .Field("screen", &PlayerControls::screen, "the player screen's group; the panel works while it takes input")
      .Field("hideDelay", &PlayerControls::hideDelay,
             "seconds without a touch before the panel hides (not while paused)")
      .Field("fadeDuration", &PlayerControls::fadeDuration, "seconds of the panel's show and hide")
      .Operation("Show", &PlayerControls::Show, "shows the panel and restarts the hide wait")
      .Operation("Hide", &PlayerControls::Hide, "fades the panel out")
      .Operation("HideNow", &PlayerControls::HideNow, "hides the panel at once")
      .Operation("TogglePause", &PlayerControls::TogglePause,
                 "pauses or resumes the video and shows the panel (Space too)");
}

}  // namespace kp::app
