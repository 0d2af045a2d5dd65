// The child-proof face of a player's control panel: hidden while the video plays, shown by a tap on
// the picture (or a key), hidden again after a few seconds without touches; Space pauses and resumes.
#pragma once
#include "engine/core/Component.h"
#include "engine/input/PointerEvents.h"

namespace kp {
class MediaControlOverlay;
class Registry;
class UIGroup;
}  // namespace kp

namespace kp::app {

// PlayerControls (on a full-screen raycast target under the panel: a press on it is the tap that
// shows the panel)
//   Fields: overlay (the MediaControlOverlay whose player the panel drives: pause, seek, time),
//   panel (the group of the keys, bar and time: alpha 0 and no input while hidden), screen (the
//   player screen's group: the panel works only while it takes input, that is while a video shows),
//   hideDelay (seconds without a touch before the panel hides; 3), fadeDuration (its show and hide;
//   0.2). While the video is paused the panel stays. Operations: Show (and restart the wait), Hide
//   (a fade), HideNow, TogglePause (Space does it too, and shows the panel).
class PlayerControls : public Component, public PointerDownHandler {
 public:
  Ref<MediaControlOverlay> overlay;
  Ref<UIGroup> panel;
  Ref<UIGroup> screen;
  float hideDelay = 3;
  float fadeDuration = 0.2f;

  void Show();
  void Hide();
  void HideNow();
  void TogglePause();
  bool IsShown() const { return isShown; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnEnable() override { HideNow(); }
  void OnFrame() override;
  static void Register(Registry& r);

 private:
  bool IsScreenShowing() const;
  // A video the panel can drive: open, ready and not at its end (the end card has the screen then).
  bool CanControl() const;
  bool isShown = false;
  float idleSeconds = 0;
};

}  // namespace kp::app
