// The home scene's player as a child and a parent meet it, on the shipped scene files and the demo
// content: the controls a tap shows and three quiet seconds hide, pause and seek through them and
// through Space, and the end card's "again" and "home".
#include "app/home/ContentPrefs.h"
#include "app/home/EpisodeEndCard.h"
#include "app/home/HomeScreen.h"
#include "app/home/UserData.h"
#include "app/settings/AppPrefs.h"
#include "app/video/PlayerControls.h"
#include "app/video/VideoPlayerController.h"
#include "engine/media/MediaPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/HomeSceneSupport.h"

namespace kp::test {
namespace {

class PlayerFlowTest : public HomeSceneTest {
 protected:
  // Opens the home screen and taps the first card; returns once the episode plays.
  void StartFirstEpisode() {
    OpenHomeWithPlayer();
    if (IsSkipped() || HasFatalFailure()) return;
    auto* first = dynamic_cast<app::ScrollViewItemHolder*>(list->GetItemViewsHolderIfVisible(0));
    ASSERT_TRUE(first && first->root);
    Tap(*first->root);
    ASSERT_TRUE(StepUntil(
        h, [&] { return media->IsPlaying(); }, 600));
  }
  void OpenHomeWithPlayer() {
    OpenHome();
    if (IsSkipped() || HasFatalFailure()) return;
    controller = h.Find("Video")->GetComponent<app::VideoPlayerController>();
    media = h.Find("Canvas/VideoPlayer/Player")->GetComponent<MediaPlayer>();
    controls = h.Find("Canvas/VideoPlayer/TapArea")->GetComponent<app::PlayerControls>();
    panel = h.Find("Canvas/VideoPlayer/Controls")->GetComponent<UIGroup>();
    endCard = h.Find("Canvas/VideoPlayer/EndCard")->GetComponent<app::EpisodeEndCard>();
    ASSERT_TRUE(controller && media && controls && panel && endCard);
    controller->onSeekStarted.AddListener([this] { ++started; });
    controller->onSeekCompleted.AddListener([this] { ++ended; });
    controller->onPlayerClosed.AddListener([this] { ++closed; });
  }
  RectTransform& Widget(const std::string& path) { return *h.Find(path)->GetComponent<RectTransform>(); }
  std::string TimeLabel() { return h.Find("Canvas/VideoPlayer/Controls/Time/Label")->GetComponent<Text>()->GetText(); }
  bool IsPanelShown() const { return panel->alpha == 1 && panel->isBlockingInput; }
  bool IsPanelHidden() const { return panel->alpha == 0 && !panel->isBlockingInput; }
  void PressSpace() {
    Input::SimulateKey(Key::Space);
    h.Step();
  }

  app::VideoPlayerController* controller = nullptr;
  MediaPlayer* media = nullptr;
  app::PlayerControls* controls = nullptr;
  UIGroup* panel = nullptr;
  app::EpisodeEndCard* endCard = nullptr;
  int started = 0, ended = 0, closed = 0;
};

TEST_F(PlayerFlowTest, ATapShowsTheControlsWhichPauseAndHideAfterThreeQuietSeconds) {
  StartFirstEpisode();
  if (IsSkipped() || HasFatalFailure()) return;
  EXPECT_TRUE(IsPanelHidden()) << "a playing episode shows only the picture";

  // A tap on the close key's place while hidden only shows the controls: nothing closes unseen.
  Tap(Widget("Canvas/VideoPlayer/Controls/CloseButton"));
  EXPECT_EQ(closed, 0);
  h.StepSeconds(0.25);
  EXPECT_TRUE(IsPanelShown());
  EXPECT_EQ(TimeLabel(), "00:00 / 00:04");

  Tap(Widget("Canvas/VideoPlayer/Controls/PlayPause"));
  EXPECT_FALSE(media->IsPlaying()) << "the centre key pauses";
  const double pausedAt = media->CurrentTime();
  h.StepSeconds(4.0);
  EXPECT_DOUBLE_EQ(media->CurrentTime(), pausedAt);
  EXPECT_TRUE(IsPanelShown()) << "a paused episode keeps its controls";
  EXPECT_TRUE(h.Find("Canvas/VideoPlayer/Controls/PlayPause/PlayIcon")->IsActiveSelf());
  EXPECT_FALSE(h.Find("Canvas/VideoPlayer/Controls/PlayPause/PauseIcon")->IsActiveSelf());

  Tap(Widget("Canvas/VideoPlayer/Controls/PlayPause"));
  EXPECT_TRUE(media->IsPlaying()) << "and plays again";
  h.StepSeconds(2.5);
  EXPECT_TRUE(IsPanelShown()) << "under 3 s without a touch";
  h.StepSeconds(0.8);
  EXPECT_TRUE(IsPanelHidden()) << "3 s without a touch hide them";
  EXPECT_EQ(ended, 0);
}

// An episode that cannot be opened leaves the screen black: a tap still shows the controls, and
// their close key takes the child back home.
TEST_F(PlayerFlowTest, AnEpisodeThatCannotBeOpenedStillShowsTheCloseKey) {
  OpenHomeWithPlayer();
  if (IsSkipped() || HasFatalFailure()) return;
  controller->Play("file:///nonexistent/kiteplay/1.mp4");
  ASSERT_TRUE(StepUntil(
      h, [&] { return media->Playback().HasFailed(); }, 600));
  h.StepSeconds(0.6);  // the fade-in
  Tap(Widget("Canvas/VideoPlayer/TapArea"));
  h.StepSeconds(0.25);
  EXPECT_TRUE(IsPanelShown());
  Tap(Widget("Canvas/VideoPlayer/Controls/CloseButton"));
  EXPECT_EQ(closed, 1);
  h.StepSeconds(0.6);
  EXPECT_FALSE(h.Find("Canvas/VideoPlayer")->GetComponent<UIGroup>()->isBlockingInput);
}

TEST_F(PlayerFlowTest, SpaceTogglesPauseAndShowsTheControls) {
  StartFirstEpisode();
  if (IsSkipped() || HasFatalFailure()) return;
  PressSpace();
  EXPECT_FALSE(media->IsPlaying());
  h.StepSeconds(0.25);
  EXPECT_TRUE(IsPanelShown());
  PressSpace();
  EXPECT_TRUE(media->IsPlaying());
  EXPECT_TRUE(controls->IsShown());
}

// Dragging the bar to its end lets the episode end, and the end card follows, but the episode does
// not count as watched; "again" plays it from the start, and watched to its end it counts.
TEST_F(PlayerFlowTest, ASeekToTheEndShowsTheEndCardButCountsNothingAndAgainReplays) {
  StartFirstEpisode();
  if (IsSkipped() || HasFatalFailure()) return;
  Tap(Widget("Canvas/VideoPlayer/TapArea"));
  h.StepSeconds(0.25);
  ASSERT_TRUE(IsPanelShown());
  const Rect bar = Widget("Canvas/VideoPlayer/Controls/SeekBar/HandleArea").ScreenRect();
  const float y = bar.y + bar.height / 2;
  Input::SimulatePress(0, {bar.x + bar.width * 0.1f, y});
  h.Step();
  for (float f = 0.2f; f < 1.05f; f += 0.1f) {
    Input::SimulateMove(0, {bar.x + bar.width * std::min(f, 1.0f), y});
    h.Step();
  }
  EXPECT_EQ(TimeLabel(), "00:04 / 00:04") << "the time shows the place under the finger";
  Input::SimulateRelease(0, {bar.x + bar.width, y});
  ASSERT_TRUE(StepUntil(
      h, [&] { return ended == 1; }, 300))
      << "the episode ends at once";
  h.StepSeconds(0.3);
  EXPECT_TRUE(endCard->IsShown());
  EXPECT_TRUE(IsPanelHidden()) << "the end card has the screen";
  EXPECT_EQ(app::AppPrefs::GetWatchedVideos(), 0) << "a user's seek to the end is no watched episode";

  Tap(Widget("Canvas/VideoPlayer/EndCard/Again"));
  EXPECT_EQ(started, 2);
  EXPECT_EQ(app::UserData::Instance->GetSelectedLevel(), 0) << "the same episode";
  ASSERT_TRUE(StepUntil(
      h, [&] { return media->IsPlaying(); }, 600));
  EXPECT_LT(media->CurrentTime(), 0.5) << "from its start";
  EXPECT_FALSE(endCard->IsShown());
  ASSERT_TRUE(StepUntil(
      h, [&] { return ended == 2; }, 600));
  EXPECT_EQ(app::AppPrefs::GetWatchedVideos(), 1) << "watched to its end, it counts";
}

TEST_F(PlayerFlowTest, HomeOnTheEndCardClosesThePlayerAndNothingFollows) {
  StartFirstEpisode();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil(
      h, [&] { return ended == 1; }, 600));
  h.StepSeconds(1.0);
  ASSERT_TRUE(endCard->HasNext());
  Tap(Widget("Canvas/VideoPlayer/EndCard/Home"));
  EXPECT_EQ(closed, 1);
  h.StepSeconds(6.0);
  EXPECT_EQ(started, 1) << "the countdown ended with the card";
  auto* screen = h.Find("Canvas/VideoPlayer")->GetComponent<UIGroup>();
  EXPECT_FLOAT_EQ(screen->alpha, 0);
  EXPECT_FALSE(screen->isBlockingInput);
  EXPECT_EQ(app::UserData::Instance->GetSelectedLevel(), 0);
}

// The player closed under the card some other way (the scene's own wiring): the countdown stops
// with it, and no episode starts in a closed player.
TEST_F(PlayerFlowTest, APlayerClosedDuringTheCountdownStartsNothing) {
  StartFirstEpisode();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil(
      h, [&] { return ended == 1; }, 600));
  h.StepSeconds(1.0);
  ASSERT_TRUE(endCard->HasNext());
  controller->Close();
  h.StepSeconds(6.0);
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(endCard->IsShown());
}

// A video other than the selected episode ends (played by the scene's own wiring): the end card
// offers the episode after the one that played, "next" plays that one, and "again" the one played.
TEST_F(PlayerFlowTest, TheEndCardFollowsTheEpisodeThatPlayedNotTheSelectedOne) {
  StartFirstEpisode();
  if (IsSkipped() || HasFatalFailure()) return;
  auto* screen = h.Find("Canvas/HomeScreen")->GetComponent<app::HomeScreen>();
  ASSERT_TRUE(screen && home->CurrentRecord());
  const app::LocalizedContentData& record = *screen->CurrentRecord();
  ASSERT_GE(record.videosCount, 4);
  ASSERT_EQ(app::UserData::Instance->GetSelectedLevel(), 0);
  controller->Play(screen->getContentPrefs()->EpisodeUrl(record, 2));
  ASSERT_TRUE(StepUntil(
      h, [&] { return ended == 1; }, 900));
  h.StepSeconds(0.3);
  ASSERT_TRUE(endCard->IsShown());
  ASSERT_TRUE(endCard->HasNext());
  auto* nextPreview = h.Find("Canvas/VideoPlayer/EndCard/Next/Card")->GetComponent<Image>();
  EXPECT_EQ(nextPreview->GetSprite(), record.previewImageList[3].Get()) << "the episode after the one that played";

  Tap(Widget("Canvas/VideoPlayer/EndCard/Again"));
  EXPECT_EQ(controller->CurrentUrl(), screen->getContentPrefs()->EpisodeUrl(record, 2)) << "again: the one played";
  ASSERT_TRUE(StepUntil(
      h, [&] { return ended == 2; }, 900));
  h.StepSeconds(0.3);
  Tap(*nextPreview->GetObject().GetComponent<RectTransform>());
  EXPECT_EQ(controller->CurrentUrl(), screen->getContentPrefs()->EpisodeUrl(record, 3));
  EXPECT_EQ(app::UserData::Instance->GetSelectedLevel(), 3);
}

}  // namespace
}  // namespace kp::test
