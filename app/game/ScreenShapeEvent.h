// Lets a scene choose by the screen's shape: a phone held upright has room for a layout of its own
// (bigger targets in more rows) where a tablet or a landscape screen keeps the designed one.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneEvent.h"

namespace kp::app {

// ScreenShapeEvent
//   tallAspect  the screen's height over its width from which it counts as tall (default 1.7: a
//               phone held upright, 16:9 and narrower; tablets, 4:3 and 16:10, are not)
//   onTall      raised by Invoke on a tall screen
//   onOther     raised by Invoke on every other screen
//   Invoke()    raises one of the two for the screen's shape now
//   IsTall()    whether the screen counts as tall now
class ScreenShapeEvent : public Component {
 public:
  float tallAspect = 1.7f;
  NoArgsEvent onTall;
  NoArgsEvent onOther;

  bool IsTall() const;
  void Invoke();
  static void Register(Registry& r);
};

}  // namespace kp::app
