// The shipped scene files end to end on the demo content: the launch, the home scene, a tap on the
// first available card, every available episode played to its end one after the other through the
// end card, and the player closed from the end card after the last one.
#include <cmath>
#include <filesystem>
#include <set>

#include "app/AppTypes.h"
#include "app/home/ContentPrefs.h"
#include "app/home/EpisodeEndCard.h"
#include "app/home/HomeScreen.h"
#include "app/home/LevelButton.h"
#include "app/home/LevelsListAdapter.h"
#include "app/home/UserData.h"
#include "app/launch/LaunchTypes.h"
#include "app/launch/PreloaderScreen.h"
#include "app/settings/AppPrefs.h"
#include "app/video/VideoPlayerController.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/l10n/LocalizationManager.h"
#include "engine/render/Screen.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGroup.h"
#include "tests/support/CatalogTestSupport.h"
#include "tests/support/HomeSceneSupport.h"

namespace kp::test {
namespace {

using HomeFlowTest = HomeSceneTest;

TEST_F(HomeFlowTest, TapTheFirstCardAndWatchEveryAvailableEpisodeToTheEnd) {
  OpenHome();
  if (IsSkipped() || HasFatalFailure()) return;

  const app::ContentPrefs* prefs = home->getContentPrefs();
  ASSERT_TRUE(prefs);
  const app::LocalizedContentData* english = prefs->FindLanguage("English");
  ASSERT_TRUE(english);
  ASSERT_GE(english->videosCount, 2);
  EXPECT_EQ(list->GetItemsCount(), static_cast<int>(english->previewImageList.size()));

  auto* player = h.Find("Video")->GetComponent<app::VideoPlayerController>();
  auto* screen = h.Find("Canvas/VideoPlayer")->GetComponent<UIGroup>();
  int started = 0, ended = 0, closed = 0;
  player->onSeekStarted.AddListener([&started] { ++started; });
  player->onSeekCompleted.AddListener([&ended] { ++ended; });
  player->onPlayerClosed.AddListener([&closed] { ++closed; });

  auto* first = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(0));
  ASSERT_TRUE(first && first->root);
  Tap(*first->root);
  EXPECT_TRUE(h.Log().Contains("Selected video url: " + prefs->EpisodeUrl(*english, 0)))
      << testing::PrintToString(h.Log().Texts());
  EXPECT_EQ(started, 1);

  // Each end shows the end card with the next episode's preview; the first one plays the next
  // episode by itself after its countdown, the others on a tap on the card.
  auto* endCard = h.Find("Canvas/VideoPlayer/EndCard")->GetComponent<app::EpisodeEndCard>();
  auto* cardGroup = h.Find("Canvas/VideoPlayer/EndCard")->GetComponent<UIGroup>();
  auto* nextPreview = h.Find("Canvas/VideoPlayer/EndCard/Next/Card")->GetComponent<Image>();
  ASSERT_TRUE(endCard && cardGroup && nextPreview);
  for (int episode = 0; episode + 1 < english->videosCount; ++episode) {
    SCOPED_TRACE("episode index " + std::to_string(episode));
    ASSERT_TRUE(StepUntil(
        h, [&] { return ended == episode + 1; }, 60000))
        << "the episode plays to its end";
    EXPECT_EQ(started, episode + 1) << "nothing starts before the card is left";
    h.StepSeconds(0.3);
    EXPECT_TRUE(endCard->IsShown());
    EXPECT_TRUE(endCard->HasNext());
    EXPECT_FLOAT_EQ(cardGroup->alpha, 1);
    EXPECT_TRUE(h.Find("Canvas/VideoPlayer/EndCard/Next")->IsActiveSelf());
    EXPECT_FALSE(h.Find("Canvas/VideoPlayer/EndCard/Last")->IsActiveSelf());
    EXPECT_EQ(nextPreview->GetSprite(), english->previewImageList[static_cast<size_t>(episode + 1)].Get());
    if (episode == 0) {
      h.StepSeconds(4.0);
      EXPECT_EQ(started, 1) << "the countdown takes 5 s";
      EXPECT_GT(endCard->Progress(), 0.8f);
      ASSERT_TRUE(StepUntil(
          h, [&] { return started == 2; }, 120))
          << "the next episode plays after 5 s";
    } else {
      Tap(*nextPreview->GetObject().GetComponent<RectTransform>());
      EXPECT_EQ(started, episode + 2) << "a tap on the card plays it at once";
    }
    EXPECT_EQ(app::UserData::Instance->GetSelectedLevel(), episode + 1);
    EXPECT_FALSE(endCard->IsShown());
    EXPECT_FLOAT_EQ(cardGroup->alpha, 0);
  }

  // After the last available episode the card offers only again and home, and waits for them.
  ASSERT_TRUE(StepUntil(
      h, [&] { return ended == english->videosCount; }, 60000));
  h.StepSeconds(6.0);
  EXPECT_EQ(started, english->videosCount) << "every available episode played, and no more";
  EXPECT_EQ(closed, 0) << "the card waits for a tap";
  EXPECT_TRUE(endCard->IsShown());
  EXPECT_FALSE(endCard->HasNext());
  EXPECT_FALSE(h.Find("Canvas/VideoPlayer/EndCard/Next")->IsActiveSelf());
  EXPECT_TRUE(h.Find("Canvas/VideoPlayer/EndCard/Last")->IsActiveSelf());
  EXPECT_EQ(app::AppPrefs::GetWatchedVideos(), 3) << "counted up to the review, which stops the count";
  auto* gate = h.Find("Canvas/ParentalGate")->GetComponent<app::ParentalGateScreen>();
  EXPECT_FALSE(gate->IsShown()) << "the review that the third episode made due is not asked over an episode";
  EXPECT_FALSE(h.Log().ContainsPrefix("No any In-App review errors"));
  Tap(*h.Find("Canvas/VideoPlayer/EndCard/Home")->GetComponent<RectTransform>());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(app::UserData::Instance->GetSelectedLevel(), english->videosCount - 1);
  h.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(screen->alpha, 0);
  EXPECT_FALSE(screen->isBlockingInput);
  EXPECT_FALSE(cardGroup->isBlockingInput);
  h.StepSeconds(2.1);
  EXPECT_TRUE(gate->IsShown()) << "once the home screen is idle the review asks a grown-up through the gate";
  for (const auto& line : h.Log().Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// The shipped card template on screen: the number in the sun badge at each card's top left, the
// padlock only on the episodes without a video, both still right on views the list has reused after
// a drag to the end.
TEST_F(HomeFlowTest, DraggedToTheEndTheReusedCardsShowTheirNumbersAndPadlocks) {
  OpenHome();
  if (IsSkipped() || HasFatalFailure()) return;
  const app::LocalizedContentData* english = home->getContentPrefs()->FindLanguage("English");
  ASSERT_TRUE(english);
  const int count = list->GetItemsCount(), available = english->videosCount;
  ASSERT_GT(count, available) << "the demo lists episodes without a video";

  const Color sun{1, 0xC9 / 255.0f, 0x3C / 255.0f}, ink{0x1F / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f};
  auto near = [](Color c, Color want) {
    return std::abs(c.r - want.r) < 0.08f && std::abs(c.g - want.g) < 0.08f && std::abs(c.b - want.b) < 0.08f;
  };
  // A point of a widget's screen rectangle, as fractions of it from its top left.
  auto pixelAt = [](RectTransform& widget, float fx, float fy) {
    Rect r = widget.ScreenRect();
    return Screen::ReadPixel(static_cast<int>(r.x + r.width * fx), static_cast<int>(r.y + r.height * fy));
  };
  std::set<const app::LevelButton*> firstViews;
  int reused = 0, lockedSeen = 0;
  auto checkCardsInView = [&](bool isFirstLook) {
    const Rect viewport = list->GetObject().GetComponent<RectTransform>()->ScreenRect();
    for (int i = 0; i < count; ++i) {
      auto* holder = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(i));
      if (!holder || !holder->levelButton) continue;
      app::LevelButton* card = holder->levelButton.Get();
      if (isFirstLook)
        firstViews.insert(card);
      else
        reused += firstViews.count(card) ? 1 : 0;
      const bool isLocked = i >= available;
      ASSERT_TRUE(card->numberLabel && card->numberBadge && card->lockBadge) << "item " << i;
      EXPECT_EQ(card->numberLabel->GetText(), std::to_string(i + 1)) << "item " << i;
      EXPECT_EQ(card->lockBadge->IsActiveSelf(), isLocked) << "item " << i;
      // What is drawn, for the cards whose top left corner is on screen: the sun badge's disc above
      // the number (sun, or dimmed with the card), and the padlock badge's ink disc beside the lock.
      auto* badge = card->numberBadge->GetObject().GetComponent<RectTransform>();
      auto* lock = card->lockBadge->GetComponent<RectTransform>();
      ASSERT_TRUE(badge && lock);
      Rect lockRect = lock->ScreenRect();
      if (badge->ScreenRect().x < viewport.x || lockRect.x + lockRect.width > viewport.x + viewport.width) continue;
      EXPECT_EQ(near(pixelAt(*badge, 0.5f, 0.12f), sun), !isLocked) << "item " << i;
      EXPECT_EQ(near(pixelAt(*lock, 0.17f, 0.5f), ink), isLocked) << "item " << i;
      lockedSeen += isLocked ? 1 : 0;
    }
  };
  ASSERT_TRUE(StepUntil(h, [&] { return cover->alpha == 0; })) << "the cover has faded out";
  h.Step();
  checkCardsInView(true);
  ASSERT_FALSE(firstViews.empty());
  if (HasFatalFailure()) return;

  // Drag the list to its end, a few swipes from right to left across the cards.
  const Rect area = list->GetObject().GetComponent<RectTransform>()->ScreenRect();
  const float y = area.y + area.height / 2;
  for (int swipe = 0; swipe < 8 && list->ScrollPosition() < list->MaxScrollPosition() - 0.5; ++swipe) {
    Input::SimulatePress(0, {area.x + area.width * 0.9f, y});
    h.Step();
    for (float f = 0.8f; f > 0.05f; f -= 0.1f) {
      Input::SimulateMove(0, {area.x + area.width * f, y});
      h.Step();
    }
    Input::SimulateRelease(0, {area.x + area.width * 0.05f, y});
    ASSERT_TRUE(StepUntil(h, [&] { return list->Velocity() == 0; })) << "the list comes to rest";
  }
  ASSERT_NEAR(list->ScrollPosition(), list->MaxScrollPosition(), 0.5);
  h.Step();
  checkCardsInView(false);
  EXPECT_GT(reused, 0) << "views made for the first cards show the last ones";
  EXPECT_GT(lockedSeen, 0) << "a locked card was on screen and checked";
}

}  // namespace
}  // namespace kp::test
