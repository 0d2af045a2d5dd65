// The home screen's banner to the social network page: shown only while the language is
// "Russian", it always opens its page through the parental gate and can slide its label into view.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kp {
class Registry;
class SceneObject;
}  // namespace kp

namespace kp::app {

class MoveToPointAnimation;
class ParentalGateScreen;

// VKBanner
//   Instance: the banner of the current scene, set before its first frame (reads as missing once
//   it is destroyed). Fields: vkLink (the page's URL), buttonRoot (the banner's button, shown and
//   hidden as a whole), parentalGateScreen (the gate before the page), showLabelAnimation (slides
//   the label in), isLabelVisible (the label was sent in and not yet reported gone).
//   Operations: SetButtonActive(isActive) (shown only when asked and the language is "Russian";
//   before its first frame it asks for true), OpenVKLink (through the gate), ShowLabel (plays the
//   label animation once until OnLabelHide; only for "Russian"), OnLabelHide.
class VKBanner : public Component {
 public:
  static inline Ref<VKBanner> Instance;

  std::string vkLink;
  Ref<SceneObject> buttonRoot;
  Ref<ParentalGateScreen> parentalGateScreen;
  Ref<MoveToPointAnimation> showLabelAnimation;
  bool isLabelVisible = false;

  void SetButtonActive(bool isActive);
  void OpenVKLink();
  void ShowLabel();
  void OnLabelHide() { isLabelVisible = false; }

  void OnStart() override;
  static void Register(Registry& r);
};

}  // namespace kp::app
