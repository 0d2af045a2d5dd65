/*
 * Compares the screen's current height with its width and raises one of two scene events for the
 * result. IsTall reads the size afresh and nothing is stored, so a screen that has changed shape
 * is judged anew at the next Invoke.
 */
#include "app/game/ScreenShapeEvent.h"

#include "engine/core/RegistryBuilder.h"
#include "engine/render/Screen.h"

namespace kp::app {

bool ScreenShapeEvent::IsTall() const {
  const int width = Screen::Width(), height = Screen::Height();
  // A width of 0 is never tall. At 1.7 a screen 1080 wide counts as tall from a height of 1836.
  return width > 0 && static_cast<float>(height) >= tallAspect * static_cast<float>(width);
}

void ScreenShapeEvent::Invoke() {
  if (IsTall()) {
    onTall.Invoke();
  } else {
    onOther.Invoke();
  }
}

void ScreenShapeEvent::Register(Registry& r) {
  r.Add<ScreenShapeEvent, Component>("ScreenShapeEvent")
      .Description(
          "raises onTall on a screen at least tallAspect times as high as wide (a phone held upright), "
          "onOther on any other")
      .Field("tallAspect", &ScreenShapeEvent::tallAspect,
             "height over width from which the screen counts as tall; default 1.7 (16:9 upright and narrower)")
      .Field("onTall", &ScreenShapeEvent::onTall, "raised by Invoke on a tall screen")
      .Field("onOther", &ScreenShapeEvent::onOther, "raised by Invoke on any other screen")
      .Operation("Invoke", &ScreenShapeEvent::Invoke, "raises onTall or onOther for the screen's shape now");
}

}  // namespace kp::app
