// Fades the sprite on the target to an alpha (and optionally back), never restarting a fade that
// is still under way.
#pragma once
#include "app/animation/AnimationBase.h"

namespace kp::app {

// FadeAnimation (an AnimationBase)
//   toValue         alpha to fade to
//   fadeTime        seconds per fade
//   delay           start delay of the whole fade, once (only > 0 counts)
//   loopsCount      loops of the whole fade (restart); 0 and 1 play once, -1 is endless
//   fadeToOldValue  fade back to the alpha the sprite had when Play began
//   sequence        the fade built by the last Play (runtime)
//   Play() does nothing without a sprite renderer on target, or while the last fade is running or
//   paused; onComplete is raised after the last loop. Pause/Continue act on sequence (Continue
//   does nothing before the first Play).
class FadeAnimation : public AnimationBase {
 public:
  float toValue = 0;
  float fadeTime = 0;
  float delay = 0;
  int loopsCount = 0;
  bool fadeToOldValue = false;
  Sequence sequence;

  using AnimationBase::Play;
  void Play() override;
  void Pause() override { sequence.Pause(); }
  void Continue() override { sequence.Play(); }

  static void Register(Registry& r);
};

}  // namespace kp::app
