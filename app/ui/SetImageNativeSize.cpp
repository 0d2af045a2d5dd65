/*
 * Waits a short stretch of game time, gives the object's image its picture's own size, then lays
 * out the first canvas again so that the elements around it take up the new size.
 */
#include "app/ui/SetImageNativeSize.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace kp::app {

void SetImageNativeSize::Invoke() { StartRoutine(SetNativeSizeDelayed(kDelay), "SetNativeSizeDelayed"); }

Routine SetImageNativeSize::SetNativeSizeDelayed(float t) {
  co_await WaitSeconds(t);
  // Looked up after the wait, so it is the Image the object carries at that moment that counts.
  Image* image = GetComponent<Image>();
  if (!image) {
    Log::Error("SetImageNativeSize on '" + GetObject().name + "': the object has no Image");
    co_return;
  }
  image->SetNativeSize();
  const auto& canvases = Canvas::All();
  // Without a canvas the new size still stands; just the rebuild is left out.
  if (canvases.empty()) co_return;
  if (RectTransform* root = canvases.front()->GetRectTransform()) LayoutRebuilder::ForceRebuild(*root);
}

void SetImageNativeSize::Register(Registry& r) {
  r.Add<SetImageNativeSize, Component>("SetImageNativeSize")
      .Operation("Invoke", &SetImageNativeSize::Invoke,
                 "0.1 s of game time later sets the image to its picture's size and rebuilds the layout");
}

}  // namespace kp::app
