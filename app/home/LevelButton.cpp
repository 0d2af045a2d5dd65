/*
 * Binds an episode to a card and turns a tap into a stored choice followed by an event. OnEnable
 * finds the card's parts, so it has to run before Init and SetSelected can reach them. Init can
 * then be called again whenever the list reuses the card. OnClick works only from the URL and
 * index that the last Init left behind.
 */
#include "app/home/LevelButton.h"

#include "app/home/UserData.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

void LevelButton::OnEnable() {
  buttonComponent = GetComponent<Button>();
  levelImage = GetComponent<Image>();
  // The first UIGroup found wins, so the highlight has to come before the numberBadge group in the
  // card's hierarchy, or SetSelected would fade the badge instead.
  highlightImage = GetComponentInChildren<UIGroup>();
}

Button* LevelButton::ButtonComponent() const { return buttonComponent.Get(); }
Image* LevelButton::LevelImage() const { return levelImage.Get(); }

void LevelButton::Init(int id, const std::string& url, Texture* previewSprite, bool isAvailable) {
  contentURL = url;
  contentID = id;
  if (Image* image = levelImage.Get()) image->SetSprite(previewSprite);
  Button* button = buttonComponent.Get();
  if (button) button->SetInteractable(isAvailable);
  if (Text* number = numberLabel.Get()) number->SetText(std::to_string(id + 1));
  // An available card gets 1, an unavailable one the alpha of the disabled tint: with 0.5 there,
  // badge and shadow both go to 0.5. Without a Button there is no tint to copy, so the alpha stays
  // 1 even for an unavailable episode.
  const float alpha = isAvailable || !button ? 1.0f : button->disabledColor.a;
  if (UIGroup* badge = numberBadge.Get()) badge->SetAlpha(alpha);
  if (Image* picture = shadow.Get()) picture->SetAlpha(alpha);
  if (SceneObject* lock = lockBadge.Get()) lock->SetActive(!isAvailable);
}

void LevelButton::SetSelected(bool isSelected) {
  UIGroup* highlight = highlightImage.Get();
  if (!highlight) {
    Log::Error("LevelButton on '" + GetObject().name + "': SetSelected needs highlightImage, which is not set");
    return;
  }
  TweenAlpha(*highlight, isSelected ? 1.0f : 0.0f, highlightFadeDuration);
}

void LevelButton::OnClick() {
  Log::Info("Selected video url: " + contentURL);
  // Stored before the event is raised, so a listener that calls GetSelectedLevel already gets this
  // episode. A missing UserData loses only the stored index; the event still goes out.
  if (UserData* userData = UserData::Instance.Get()) {
    userData->SetSelectedLevel(contentID);
  } else {
    Log::Error("LevelButton: no UserData in the scene; the selected episode was not stored");
  }
  onVideoSelected.Invoke(contentURL);
}

void LevelButton::OnDestroy() {
  // A fade may still be running when the card goes, and it must not outlive the group it changes.
  if (UIGroup* highlight = highlightImage.Get())
    if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(highlight);
}

void LevelButton::Register(Registry& r) {
  r.Add<LevelButton, Component>("LevelButton")
      .Field("onVideoSelected", &LevelButton::onVideoSelected)
      .Field("highlightImage", &LevelButton::highlightImage)
      .Field("highlightFadeDuration", &LevelButton::highlightFadeDuration)
      .Field("numberLabel", &LevelButton::numberLabel)
      .Field("numberBadge", &LevelButton::numberBadge)
      .Field("shadow", &LevelButton::shadow)
      .Field("lockBadge", &LevelButton::lockBadge)
      .Operation("SetSelected", &LevelButton::SetSelected)
      .Operation("OnClick", &LevelButton::OnClick);
}

}  // namespace kp::app
