// On-screen controls of a screen that plays through the engine's VideoPlayer: a pause button that
// swaps its picture and reports the pause state, a progress slider that follows the video and
// reports where the user lets go, a time label, and a holder for the slider and the label.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/input/PointerEvents.h"

namespace kp {
class Image;
class Registry;
class Slider;
class Text;
class Texture;
class VideoPlayer;
}  // namespace kp

namespace kp::app {

class VideoPauseButton : public Component, public PointerClickHandler {
 public:
  // Fields: targetImage (shows the state), pauseOnSprite (shown while paused), pauseOffSprite
  // (shown while playing), onPauseStateChanged (the new pause state, after every tap), isPaused
  // (false at creation). Operations: Tap (as a tap on the widget, for a Button's onClick).
  Ref<Image> targetImage;
  Ref<Texture> pauseOnSprite;
  Ref<Texture> pauseOffSprite;
  BoolEvent onPauseStateChanged;
  bool isPaused = false;

  void Tap();
  void OnPointerClick(const PointerEventData& e) override;
  static void Register(Registry& r);
};

// Put it before the Slider on their object: the event system hands each pointer event to one
// component of an object, and this one passes the press and the drag on to the slider.
class VideoProgressSlider : public Component,
                            public PointerDownHandler,
                            public PointerUpHandler,
                            public BeginDragHandler,
                            public DragHandler,
                            public EndDragHandler {
 public:
  // Fields: onPositionChanged (the slider's value when the user lets go), player (followed),
  // slider (runtime: the Slider on this object, taken before the first frame), updateEnabled
  // (runtime: whether the slider follows the video; true at creation).
  FloatEvent onPositionChanged;
  Ref<VideoPlayer> player;
  Ref<Slider> slider;
  bool updateEnabled = true;

  void OnStart() override;
  void OnFrame() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  static void Register(Registry& r);
};

class VideoTimer : public Component {
 public:
  // Fields: player (whose time is shown), timerText (runtime: the Text on this object, taken
  // before the first frame). While the player plays the label shows its time as "mm:ss".
  Ref<VideoPlayer> player;
  Ref<Text> timerText;

  // Minutes of the hour and whole seconds, two digits each: 65.9 gives "01:05", 3725 "02:05".
  static std::string FormatTime(double seconds);

  void OnStart() override;
  void OnFrame() override;
  static void Register(Registry& r);
};

class VideoPlayerUI : public Component {
 public:
  // Fields: progressSlider, timeText. Groups the two for the scene; no operations.
  Ref<VideoProgressSlider> progressSlider;
  Ref<Text> timeText;
  static void Register(Registry& r);
};

}  // namespace kp::app
