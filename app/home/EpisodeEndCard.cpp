/*
 * Runs the card that follows an episode: Show fills it and starts a countdown, OnFrame advances
 * it, and the keys or the end of the countdown leave it. Two flags carry the state: isShown lets
 * the keys and OnFrame act, while isCounting means that an episode follows and the countdown runs.
 * Every way out goes through Leave, which clears both before the player or a listener is called.
 * The next episode is started by whoever listens to onNext, whereas Again and Home call the player
 * directly.
 */
#include "app/home/EpisodeEndCard.h"

#include <algorithm>

#include "app/home/ContentPrefs.h"
#include "app/home/HomeScreen.h"
#include "app/video/VideoPlayerController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGroup.h"

namespace kp::app {

namespace {
// Touches the object only when its own active flag differs; an unset reference is skipped.
void SetActive(const Ref<SceneObject>& object, bool isActive) {
  if (SceneObject* o = object.Get(); o && o->IsActiveSelf() != isActive) o->SetActive(isActive);
}
}  // namespace

// A delay of 0 or less counts as fully passed, which also avoids dividing by zero. With a delay of
// 5, 2 elapsed seconds give 0.4.
float EpisodeEndCard::Progress() const { return nextDelay > 0 ? std::clamp(elapsed / nextDelay, 0.0f, 1.0f) : 1.0f; }

void EpisodeEndCard::Show() {
  const HomeScreen* home = homeScreen.Get();
  const LocalizedContentData* record = home ? home->CurrentRecord() : nullptr;
  // The episode after the one that played (not necessarily the selected one).
  const int next = home ? home->PlayedEpisode() + 1 : 0;
  // The same test as the next-episode step, so the card never promises an episode it would not play.
  const bool hasNext = record && next < record->videosCount;
  if (hasNext) {
    if (Image* preview = nextPreview.Get()) {
      // videosCount may be larger than the number of pictures. The sprite is then cleared, so the
      // picture from an earlier showing does not stay on the card.
      const bool hasPicture = next < static_cast<int>(record->previewImageList.size());
      preview->SetSprite(hasPicture ? record->previewImageList[static_cast<size_t>(next)].Get() : nullptr);
    }
  }
  SetActive(nextCard, hasNext);
  SetActive(lastCard, !hasNext);
  // Set before the group is checked; without a group the next OnFrame clears them again through
  // Leave.
  isShown = true;
  isCounting = hasNext;
  elapsed = 0;
  // Empties the pieces that an earlier countdown left filled.
  FillRing(0);
  UIGroup* card = group.Get();
  if (!card) {
    Log::Error("EpisodeEndCard on '" + GetObject().name + "': group is not set; the card cannot show");
    return;
  }
  if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(card);
  card->SetBlockingInput(true);
  TweenAlpha(*card, 1, fadeDuration);
}

void EpisodeEndCard::Leave() {
  isShown = false;
  isCounting = false;
  if (UIGroup* card = group.Get()) {
    // Stops a fade-in still under way, which would otherwise go on raising the alpha after the
    // card was left. The alpha itself is not changed here.
    if (TweenEngine* tweens = TweenEngine::Current()) tweens->KillAll(card);
    card->SetBlockingInput(false);
  }
}

void EpisodeEndCard::HideNow() {
  // Must come before the alpha is set, or a running fade-in would overwrite the 0.
  Leave();
  if (UIGroup* card = group.Get()) card->SetAlpha(0);
}

void EpisodeEndCard::Next() {
  // On the last-episode card isCounting is false, so only Again and Home act there.
  if (!isShown || !isCounting) return;
  // Clearing the flags first means a second tap, or a listener that leads back here, cannot raise
  // onNext twice for one showing.
  Leave();
  onNext.Invoke();
}

void EpisodeEndCard::Again() {
  if (!isShown) return;
  Leave();
  const HomeScreen* home = homeScreen.Get();
  const LocalizedContentData* record = home ? home->CurrentRecord() : nullptr;
  VideoPlayerController* player = VideoPlayerController::Instance.Get();
  if (!record || !player) {
    Log::Error("EpisodeEndCard.Again: no catalogue record or no player; the episode cannot play again");
    return;
  }
  // The record was found in the same loaded catalogue, so getContentPrefs is not null here. The
  // played episode is worked out before Play runs, while the player still holds the URL of the
  // video just watched.
  player->Play(home->getContentPrefs()->EpisodeUrl(*record, home->PlayedEpisode()));
}

void EpisodeEndCard::Home() {
  if (!isShown) return;
  // The card stays drawn and fades out with the player screen around it.
  Leave();
  if (VideoPlayerController* player = VideoPlayerController::Instance.Get()) player->Close();
}

// The pieces fill one after another, each for its share of the whole length (its rectangle's width
// when it fills across, its height when it fills upwards or downwards), so the ring goes round evenly.
void EpisodeEndCard::FillRing(float progress) {
  // The total is needed first, because each piece's share depends on the length of the whole ring.
  float total = 0;
  auto lengthOf = [](Image& piece) {
    auto* rect = piece.GetObject().GetComponent<RectTransform>();
    // A piece without a rectangle has length 0 and takes no share of the countdown.
    if (!rect) return 0.0f;
    const Vec2 size = rect->Size();
    return piece.fillMethod == FillMethod::Horizontal ? size.x : size.y;
  };
  for (const auto& piece : ring)
    if (Image* image = piece.Get()) total += lengthOf(*image);
  float start = 0;
  for (const auto& piece : ring) {
    Image* image = piece.Get();
    if (!image) continue;
    const float length = lengthOf(*image);
    const float reached = progress * total - start;
    // Lengths 100, 50 and 50 at progress 0.6 put the front at 120: the first piece is full, the
    // second gets 20/50 = 0.4, and the third, at -30, is clamped to 0. A piece of length 0 cannot
    // be divided by, so it switches to full once the front reaches its start.
    image->SetFillAmount(length > 0 ? std::clamp(reached / length, 0.0f, 1.0f) : (reached >= 0 ? 1.0f : 0.0f));
    start += length;
  }
}

void EpisodeEndCard::OnFrame() {
  if (!isShown) return;
  // The player closed under the card some other way: nothing may start from a closed player.
  if (const UIGroup* card = group.Get(); !card || !UIGroup::IsBlockingInputAt(card->GetObject())) {
    Leave();
    return;
  }
  // With no episode to follow, the card stays until a key is used or the player closes.
  if (!isCounting) return;
  elapsed += Engine::Current().deltaTime;
  FillRing(Progress());
  // Next clears isCounting through Leave, so passing the delay raises onNext once.
  if (elapsed >= nextDelay) Next();
}

void EpisodeEndCard::Register(Registry& r) {
  r.Add<EpisodeEndCard, Component>("EpisodeEndCard")
      .Description("the card after an episode: the next one (after a countdown or a tap), again, home")
      .Field("onNext", &EpisodeEndCard::onNext, "raised when the next episode is to play (HomeScreen.PlayNextVideo)")
      .Field("homeScreen", &EpisodeEndCard::homeScreen, "the catalogue and the episode that played")
      .Field("group", &EpisodeEndCard::group, "the card's overlay: alpha 0 and no input while hidden")
      .Field("nextCard", &EpisodeEndCard::nextCard, "shown while an episode follows")
      .Field("nextPreview", &EpisodeEndCard::nextPreview, "shows the next episode's preview")
      .Field("lastCard", &EpisodeEndCard::lastCard, "shown instead after the last available episode")
      .Field("ring", &EpisodeEndCard::ring, "the countdown ring's pieces, filled one after another")
      .Field("nextDelay", &EpisodeEndCard::nextDelay, "seconds before the next episode plays by itself")
      .Field("fadeDuration", &EpisodeEndCard::fadeDuration, "seconds of the card's fade-in")
      .Operation("Show", &EpisodeEndCard::Show,
                 "shows the card and starts the countdown (wired to the end of playback)")
      .Operation("Next", &EpisodeEndCard::Next, "raises onNext at once")
      .Operation("Again", &EpisodeEndCard::Again, "plays the episode just watched from its start")
      .Operation("Home", &EpisodeEndCard::Home, "closes the player")
      .Operation("HideNow", &EpisodeEndCard::HideNow, "hides the card at once (wired to the start of a video)");
}

}  // namespace kp::app
