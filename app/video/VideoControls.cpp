/*
 * Turns taps and drags into pause and position reports, and copies the player's progress into a
 * slider and a label. Nothing here pauses or seeks the player: the listeners of
 * onPauseStateChanged and onPositionChanged have to do it. The slider and the label are refreshed
 * each frame while the player plays and otherwise keep what they last showed.
 */
#include "app/video/VideoControls.h"

#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/media/MediaLocation.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace kp::app {

// --- VideoPauseButton ---------------------------------------------------------------------------

void VideoPauseButton::Tap() {
  // Flipped first, so the picture and the event both carry the new state: the first tap after
  // creation shows pauseOnSprite and reports true. The flag follows taps, not the player, so a
  // pause made elsewhere does not change it.
  isPaused = !isPaused;
  if (Image* image = targetImage.Get()) image->SetSprite(isPaused ? pauseOnSprite.Get() : pauseOffSprite.Get());
  onPauseStateChanged.Invoke(isPaused);
}

void VideoPauseButton::OnPointerClick(const PointerEventData&) { Tap(); }

void VideoPauseButton::Register(Registry& r) {
  r.Add<VideoPauseButton, Component>("VideoPauseButton")
      .Field("targetImage", &VideoPauseButton::targetImage, "shows the pause state")
      .Field("pauseOnSprite", &VideoPauseButton::pauseOnSprite, "the picture while paused")
      .Field("pauseOffSprite", &VideoPauseButton::pauseOffSprite, "the picture while playing")
      .Field("onPauseStateChanged", &VideoPauseButton::onPauseStateChanged,
             "raised with the new pause state after every tap")
      .Field("isPaused", &VideoPauseButton::isPaused, "whether the video is paused; false at creation")
      .Operation("Tap", &VideoPauseButton::Tap, "as a tap on the widget: toggles the pause state");
}

// --- VideoProgressSlider ------------------------------------------------------------------------

void VideoProgressSlider::OnStart() { slider = GetComponent<Slider>(); }

void VideoProgressSlider::OnFrame() {
  VideoPlayer* p = player.Get();
  Slider* s = slider.Get();
  if (!updateEnabled || !p || !s || !p->IsPlaying()) return;
  uint64_t count = p->FrameCount();
  if (count == 0) return;  // no meaningful fraction: the slider stays where it is
  // Converted before dividing: frame 300 of 1200 gives 0.25, where whole-number division would
  // give 0. The result is a share of the video, so the slider needs a range of 0 to 1.
  s->SetValue(static_cast<float>(p->Frame()) / static_cast<float>(count));
}

// The Slider on the same object gets the same pointer events itself; this one only stops the
// slider from following the video while the user holds it.
void VideoProgressSlider::OnPointerDown(const PointerEventData&) { updateEnabled = false; }

void VideoProgressSlider::OnBeginDrag(const PointerEventData&) { updateEnabled = false; }

void VideoProgressSlider::OnDrag(const PointerEventData&) {}

// Raises no event: the report comes from OnPointerUp alone, so one drag does not report twice.
void VideoProgressSlider::OnEndDrag(const PointerEventData&) { updateEnabled = true; }

void VideoProgressSlider::OnPointerUp(const PointerEventData&) {
  // Reported while following is still off, so the value is the one the user left and not the
  // video's. A press without a drag reports as well; without a slider nothing is reported, but
  // following resumes.
  if (Slider* s = slider.Get()) onPositionChanged.Invoke(s->GetValue());
  updateEnabled = true;
}

void VideoProgressSlider::Register(Registry& r) {
  r.Add<VideoProgressSlider, Component>("VideoProgressSlider")
      .Field("onPositionChanged", &VideoProgressSlider::onPositionChanged,
             "raised with the slider's value when the user lets go")
      .Field("player", &VideoProgressSlider::player, "the player followed")
      .Field("slider", &VideoProgressSlider::slider, "the Slider on this object, taken before the first frame")
      .Field("updateEnabled", &VideoProgressSlider::updateEnabled,
             "whether the slider follows the video; true at creation");
}

// --- VideoTimer ---------------------------------------------------------------------------------

std::string VideoTimer::FormatTime(double seconds) { return FormatMinutesSeconds(seconds); }

// Looked up once; if the object has no Text, OnFrame leaves early each time.
void VideoTimer::OnStart() { timerText = GetComponent<Text>(); }

void VideoTimer::OnFrame() {
  VideoPlayer* p = player.Get();
  Text* label = timerText.Get();
  if (!p || !label || !p->IsPlaying()) return;
  double time = p->Time();
  // Written as a negation so that NaN is turned away along with negative times; "time < 0" would
  // let NaN through.
  if (!(time >= 0)) return;
  std::string text = FormatTime(time);
  // The label is touched only when its text changes: from 65.0 to 65.9 seconds it stays "01:05",
  // so it is set about once a second and not every frame.
  if (label->GetText() != text) label->SetText(text);
}

void VideoTimer::Register(Registry& r) {
  r.Add<VideoTimer, Component>("VideoTimer")
      .Field("player", &VideoTimer::player, "whose time is shown")
      .Field("timerText", &VideoTimer::timerText, "the Text on this object, showing mm:ss while the player plays");
}

// --- VideoPlayerUI ------------------------------------------------------------------------------

void VideoPlayerUI::Register(Registry& r) {
  r.Add<VideoPlayerUI, Component>("VideoPlayerUI")
      .Field("progressSlider", &VideoPlayerUI::progressSlider, "the screen's progress slider")
      .Field("timeText", &VideoPlayerUI::timeText, "the screen's time label");
}

}  // namespace kp::app
