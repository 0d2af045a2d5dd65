// The component on the root of each episode card: shows the preview, fades the focus highlight and,
// when tapped, stores the episode as the selected one and asks for it to be played.
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/input/PointerEvents.h"

namespace kp {
class Button;
class Image;
class Registry;
class SceneObject;
class Text;
class Texture;
class UIGroup;
}  // namespace kp

namespace kp::app {

// LevelButton
//   Fields: onVideoSelected (raised with the episode URL on a tap), highlightImage (the focus
//   highlight; replaced when enabled by the first group on this object or below it),
//   highlightFadeDuration (seconds of the highlight fades; default 0.3); buttonComponent and
//   levelImage (the Button and Image on this object, found when enabled), contentID (0-based
//   episode index) and contentURL (set by Init); the card's badges, each optional: numberLabel (the
//   text on the sun badge, showing the episode number contentID + 1), numberBadge (the group of the
//   sun badge, dimmed with the card while the episode is unavailable: its alpha is then the alpha of
//   the button's disabled tint, so the picture and its badge fade alike), shadow (the picture of
//   the card's shadow, its alpha dimmed the same way; not a group, which would be taken for the
//   highlight), lockBadge (the padlock badge, active exactly while the episode is unavailable).
//   Operations: Init(contentID, contentURL, previewSprite, isAvailable) (the button reacts only
//   when available; sets the badges, so a recycled card shows its new episode's),
//   SetSelected(isSelected) (fades the highlight in or out), OnClick (logs "Selected video url: "
//   and the URL, stores the index, raises onVideoSelected; wired to the card's button in the item
//   template), Wiggle (a tap on an unavailable card: it turns ±4° about its centre, twice, in
//   0.3 s and comes to rest; the "not yet" sound comes from the scene's ButtonSounds). Destroying it
//   kills the highlight's tweens unfinished.
class LevelButton : public Component, public PointerClickHandler {
 public:
  StringEvent onVideoSelected;
  Ref<UIGroup> highlightImage;
  float highlightFadeDuration = 0.3f;
  Ref<Text> numberLabel;
  Ref<UIGroup> numberBadge;
  Ref<Image> shadow;
  Ref<SceneObject> lockBadge;

  void Init(int contentID, const std::string& contentURL, Texture* previewSprite, bool isAvailable);
  void SetSelected(bool isSelected);
  void OnClick();
  void Wiggle();
  bool IsWiggling() const { return isWiggling; }

  void OnPointerClick(const PointerEventData& e) override;

  int ContentID() const { return contentID; }
  const std::string& ContentURL() const { return contentURL; }
  Button* ButtonComponent() const;
  Image* LevelImage() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Register(Registry& r);

 private:
  Ref<Button> buttonComponent;
  Ref<Image> levelImage;
  Routine WiggleRoutine();
  int contentID = 0;
  std::string contentURL;
  bool isWiggling = false;
};

}  // namespace kp::app
