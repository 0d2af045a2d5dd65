// Resizes the image on its object to its picture's own size shortly after it is invoked (for
// pictures that change, as localized ones do), then rebuilds the screen's layout at once.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace kp {
class Registry;
}

namespace kp::app {

// SetImageNativeSize (its object carries an Image)
//   No fields. Operations: Invoke (0.1 s of game time later: native size, then the first canvas's
//   layout is rebuilt). Each Invoke starts a routine of its own; nothing stops an earlier one.
class SetImageNativeSize : public Component {
 public:
  static constexpr float kDelay = 0.1f;

  void Invoke();
  static void Register(Registry& r);

 private:
  Routine SetNativeSizeDelayed(float t);
};

}  // namespace kp::app
