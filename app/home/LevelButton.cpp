/*
 * Binds one recycled card to an episode and answers taps on it. OnEnable finds the card's own
 * parts, and Init then fills them for the episode, so it has to run after enabling for the picture
 * and button to change. A tap on an available card goes through OnClick, which stores the index
 * and raises the event; a tap on an unavailable one reaches OnPointerClick and starts a short
 * coroutine that turns the card.
 */
#include "app/home/LevelButton.h"

#include <cmath>
#include <numbers>

#include "app/home/UserData.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

void LevelButton::OnEnable() {
  buttonComponent = GetComponent<Button>();
  levelImage = GetComponent<Image>();
  // The first group found becomes the highlight. numberBadge is a UIGroup too, so in the card's
  // hierarchy the highlight has to come before it, or SetSelected would fade the badge.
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
  // An available card gets 1 and so undoes the dimming left by its previous episode. Without a
  // Button there is no disabled tint to copy, and the alpha stays 1 even when the episode is
  // unavailable.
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

// The index is stored before the event is raised, so listeners already read the new selection. A
// missing UserData costs only the storing: the event still goes out.
void LevelButton::OnClick() {
  Log::Info("Selected video url: " + contentURL);
  if (UserData* userData = UserData::Instance.Get()) {
    userData->SetSelectedLevel(contentID);
  } else {
    Log::Error("LevelButton: no UserData in the scene; the selected episode was not stored");
  }
  onVideoSelected.Invoke(contentURL);
}

void LevelButton::OnDisable() {
  // A wiggle cut short by the card leaving the list ends at rest.
  if (!isWiggling) return;
  isWiggling = false;
  GetObject().GetTransform().SetLocalEulerAngles({0, 0, 0});
}

void LevelButton::OnPointerClick(const PointerEventData& e) {
  const Button* button = buttonComponent.Get();
  // Available cards are left out here because their tap is handled by OnClick.
  if (e.button == 0 && button && !button->isInteractable) Wiggle();
}

void LevelButton::Wiggle() {
  if (isWiggling) return;
  StartRoutine(WiggleRoutine(), "WiggleRoutine");
}

Routine LevelButton::WiggleRoutine() {
  constexpr double kSeconds = 0.3, kDegrees = 4;
  auto* rect = dynamic_cast<RectTransform*>(&GetObject().GetTransform());
  // Leaves before isWiggling is set; otherwise the flag would stay true and Wiggle would refuse
  // every later call.
  if (!rect) co_return;
  isWiggling = true;
  // The list places a card by its leading edge, so the turn about the pivot is paired with a shift
  // that keeps the card's centre still; only the change is applied, so the list may move it meanwhile.
  const Vec2 size = rect->Size();
  // The vector from the pivot to the card's centre. A 200 by 100 card with pivot (0, 0.5) gives
  // (100, 0).
  const Vec2 centre{(0.5f - rect->pivot.x) * size.x, (0.5f - rect->pivot.y) * size.y};
  Vec2 applied{0, 0};
  const double start = Time::UnscaledTime();
  for (;;) {
    const double t = std::min(kSeconds, Time::UnscaledTime() - start);
    // One full sine wave takes 0.15 s, so 0.3 s holds two. The angle peaks at 4° when t is 0.0375
    // and is back at 0 when t is 0.075.
    const double angle = kDegrees * std::sin(2 * std::numbers::pi * t / (kSeconds / 2));
    const double radians = angle * std::numbers::pi / 180;
    const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    // The centre vector minus its rotated self, which is how far the turn alone would move the
    // centre, reversed. For (100, 0) at 4° the shift is about (0.24, -6.98).
    const Vec2 shift{centre.x - (c * centre.x - s * centre.y), centre.y - (s * centre.x + c * centre.y)};
    rect->SetLocalEulerAngles({0, 0, static_cast<float>(angle)});
    rect->SetAnchoredPosition(rect->anchoredPosition + (shift - applied));
    applied = shift;
    // t is capped at kSeconds, so the last pass runs at exactly 0.3 even after a long frame.
    if (t >= kSeconds) break;
    co_await NextFrame();
  }
  // The sine at the end is only nearly zero in floating point, so the rest pose is set exactly and
  // the last shift taken back.
  rect->SetLocalEulerAngles({0, 0, 0});
  rect->SetAnchoredPosition(rect->anchoredPosition - applied);
  isWiggling = false;
}

void LevelButton::OnDestroy() {
  // The fade started by SetSelected targets the highlight, so it is ended along with the card. The
  // engine may already be gone at shutdown, hence the null test.
  if (UIGroup* highlight = highlightImage.Get())
    if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(highlight);
}

void LevelButton::Register(Registry& r) {
  r.Add<LevelButton, Component>("LevelButton")
      .Field("onVideoSelected", &LevelButton::onVideoSelected, "raised with the episode URL on a tap")
      .Field("highlightImage", &LevelButton::highlightImage,
             "the focus highlight; replaced when enabled by the first group on or below the object")
      .Field("highlightFadeDuration", &LevelButton::highlightFadeDuration,
             "seconds of the highlight's fades; default 0.3")
      .Field("numberLabel", &LevelButton::numberLabel, "the sun badge's text, showing the episode number (optional)")
      .Field("numberBadge", &LevelButton::numberBadge,
             "the sun badge's group, dimmed while the episode is unavailable (optional)")
      .Field("shadow", &LevelButton::shadow, "the card's shadow picture, dimmed the same way (optional)")
      .Field("lockBadge", &LevelButton::lockBadge,
             "the padlock badge, active exactly while the episode is unavailable (optional)")
      .Operation("SetSelected", &LevelButton::SetSelected, "fades the highlight in (true) or out (false)")
      .Operation("OnClick", &LevelButton::OnClick, "stores the episode as the selected one and raises onVideoSelected")
      .Operation("Wiggle", &LevelButton::Wiggle, "turns the card ±4° twice in 0.3 s (a tap on an unavailable episode)");
}

}  // namespace kp::app
