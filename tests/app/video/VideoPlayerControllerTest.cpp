// The streaming video controller on a real MediaPlayer playing generated files.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "app/video/VideoPlayerController.h"
#include "app/video/VideoTypes.h"
#include "engine/core/Registry.h"
#include "engine/media/MediaPlayer.h"
#include "engine/mediaui/MediaControlOverlay.h"
#include "engine/mediaui/MediaDisplay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "tests/support/Harness.h"
#include "tests/support/TestVideos.h"

namespace kp::test {
namespace {

using app::VideoPlayerController;
using E = MediaEventType;

// Wires a controller, player, display, overlay and screen group as a scene would, counts the
// controller's events and records the player's. Nothing is opened until a test calls the
// controller. No frame is run here, so a test can still see what happens before the first one.
class VideoPlayerControllerTest : public ::testing::Test {
 protected:
  VideoPlayerControllerTest() {
    app::RegisterVideoTypes(Registry::Get());
    SceneObject* screen = RectTransform::CreateObject("PlayerScreen");
    group = screen->AddComponent<UIGroup>();
    group->alpha = 0;
    group->isBlockingInput = false;
    player = h.Add<MediaPlayer>("MediaPlayer");
    // Opening is left to the controller; otherwise the player could open media on its own and blur
    // what Play does.
    player->isAutoOpen = false;
    display = RectTransform::CreateObject("Display", &screen->GetTransform())->AddComponent<MediaDisplay>();
    SceneObject* controls = RectTransform::CreateObject("Controls", &screen->GetTransform());
    overlay = controls->AddComponent<MediaControlOverlay>();
    timeText = RectTransform::CreateObject("Time", &controls->GetTransform())->AddComponent<Text>();
    overlay->timeText = timeText;
    controller = h.Add<VideoPlayerController>("Controller");
    controller->mediaPlayer = player;
    controller->display = display;
    controller->ui = overlay;
    controller->playerUIGroup = group;
    std::string error;
    // The target is bound by the method's name, as scene data does it. A misspelt name shows up as
    // an error here and not as events that silently fail to arrive.
    EXPECT_TRUE(player->onMediaEvent.AddSceneTarget(*controller, "OnVideoPlayerEventRaised", &error)) << error;
    controller->onSeekStarted.AddListener([this] { ++started; });
    controller->onSeekCompleted.AddListener([this] { ++completed; });
    controller->onPlayerClosed.AddListener([this] { ++closed; });
    player->onMediaEvent.AddListener(
        [this](MediaPlayer* const&, const MediaEventType& t, const MediaErrorCode&) { events.push_back(t); });
    video = MakeVideo("red-1s.mp4", {});
    // As long as the first video but under another path, so that a test can tell which of the two
    // is open.
    other = MakeVideo("red-blue-1s.mp4", {96, 64, 30, 1, true, "red", "blue"});
  }
  // Counts since the test began; the list is not cleared in between.
  int Count(E type) const { return static_cast<int>(std::count(events.begin(), events.end(), type)); }

  Harness h;
  UIGroup* group;
  MediaPlayer* player;
  MediaDisplay* display;
  MediaControlOverlay* overlay;
  Text* timeText;
  VideoPlayerController* controller;
  std::string video, other;
  int started = 0, completed = 0, closed = 0;
  std::vector<E> events;
};

TEST_F(VideoPlayerControllerTest, PublishesItselfBeforeItsFirstFrameAndReadsMissingOnceGone) {
  // The instance is static and outlives a single test, so it is cleared before the check.
  VideoPlayerController::Instance = nullptr;
  EXPECT_FALSE(VideoPlayerController::Instance);
  h.Step();
  EXPECT_EQ(VideoPlayerController::Instance.Get(), controller);
  auto* next = h.Add<VideoPlayerController>("NextScene");
  h.Step();
  EXPECT_EQ(VideoPlayerController::Instance.Get(), next) << "the last one published wins";
  SceneObject::Destroy(&next->GetObject());
  // The destroyed object is gone after this frame. The instance then reads as missing and does not
  // fall back to the first controller, which still exists.
  h.Step();
  EXPECT_FALSE(VideoPlayerController::Instance) << "never a dangling controller";
}

// A finished seek is a user's move of the bar, never the end of an episode.
TEST_F(VideoPlayerControllerTest, OnlyTheEndOfPlaybackRaisesSeekCompleted) {
  const std::pair<E, int> table[] = {
      {E::MetaDataReady, 0},    {E::ReadyToPlay, 0},     {E::Started, 0},          {E::FirstFrameReady, 0},
      {E::FinishedPlaying, 1},  {E::FinishedSeeking, 0}, {E::Closing, 0},          {E::Error, 0},
      {E::Stalled, 0},          {E::Unstalled, 0},       {E::StartedBuffering, 0}, {E::FinishedBuffering, 0},
      {E::LoopPointReached, 0},
  };
  for (auto [type, expected] : table) {
    SCOPED_TRACE(std::string(MediaEventTypeName(type)));
    completed = 0;
    // Raised by hand with no media open, so a single event type is tested at a time. Error gets a
    // real code, the others None.
    player->onMediaEvent.Invoke(player, type, type == E::Error ? MediaErrorCode::LoadFailed : MediaErrorCode::None);
    EXPECT_EQ(completed, expected);
  }
  // These two are not reset per row, so one check covers the whole table.
  EXPECT_EQ(started, 0);
  EXPECT_EQ(closed, 0);
}

TEST_F(VideoPlayerControllerTest, PlayFadesTheScreenInAndStartsTheVideoAfterTheFade) {
  // Volume, mute and time text start with wrong values, to show that Play sets each of them.
  player->audioVolume = 0.3f;
  player->isAudioMuted = true;
  timeText->SetText("stale");
  controller->Play(video);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(player->audioVolume, 1);
  EXPECT_FALSE(player->isAudioMuted);
  EXPECT_EQ(display->GetSource(), player);
  EXPECT_TRUE(player->IsOpen());
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_TRUE(h.Log().Contains("READY!"));

  // 15 frames are 0.25 s, half of the 0.5 s fade. The wide limits leave room for its easing curve.
  h.Step(15);
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 0.8f);
  EXPECT_FALSE(group->isBlockingInput) << "a fading-in screen blocks no input";
  EXPECT_TRUE(player->CanPlay());
  EXPECT_FALSE(player->IsPlaying()) << "opened without automatic start";
  h.Step(15);  // the fade ends with the frame at half a second
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // Full alpha, input blocking and playback do not come together: the last two follow one frame
  // after the fade ends.
  h.Step();
  EXPECT_TRUE(group->isBlockingInput);
  EXPECT_TRUE(player->IsPlaying());
  // The text holds the elapsed and the total time, as in 00:01 / 00:03, and its first five
  // characters are the elapsed part.
  EXPECT_EQ(timeText->GetText().substr(0, 5), "00:00") << "the overlay was reset";
  EXPECT_EQ(completed, 0);
}

TEST_F(VideoPlayerControllerTest, TheEndOfTheEpisodeRaisesSeekCompletedOnceAndTheScreenStays) {
  controller->Play(video);
  // Covers the 0.5 s fade and the 1 s video, with half a second left in which a second report
  // would show.
  h.StepSeconds(2.0);
  EXPECT_EQ(Count(E::FinishedPlaying), 1);
  EXPECT_EQ(completed, 1);
  // The controller reports the end but does not close the screen; that is left to a call of Close.
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);
}

TEST_F(VideoPlayerControllerTest, PlayDuringPlaybackDropsToZeroFadesAgainAndStartsTheNewVideo) {
  controller->Play(video);
  // About 0.2 s into the 1 s video, so the second Play interrupts a running one.
  h.StepSeconds(0.7);
  ASSERT_TRUE(player->IsPlaying());
  controller->Play(other);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
  // The new file is opened within the call, while its playback waits for the new fade.
  EXPECT_EQ(player->Playback().Location(), other);
  EXPECT_EQ(started, 2);
  h.Step(10);
  EXPECT_FALSE(player->IsPlaying()) << "the new URL waits for the fade";
  EXPECT_LT(group->alpha, 1);
  // With the 10 frames above this makes 40, past the fade's 30 and the frame after it.
  h.StepSeconds(0.5);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(group->isBlockingInput);
  EXPECT_FLOAT_EQ(group->alpha, 1);
}

TEST_F(VideoPlayerControllerTest, CloseStopsClosesFadesOutAndReportsClosed) {
  controller->Play(video);
  h.StepSeconds(0.7);
  controller->Close();
  // The media is closed and the display cleared at once, so the screen that fades out no longer
  // shows the video.
  EXPECT_FALSE(player->IsOpen());
  EXPECT_EQ(display->GetSource(), nullptr);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_EQ(closed, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1) << "the fade-out runs from the next frame";
  h.Step(15);
  EXPECT_LT(group->alpha, 0.8f);
  EXPECT_GT(group->alpha, 0.2f);
  h.StepSeconds(0.5);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(completed, 0) << "closing is not the end of playback";
}

TEST_F(VideoPlayerControllerTest, CloseDuringTheFadeInEndsItWithoutPlayingOrBlockingInput) {
  controller->Play(video);
  // A third of the way through the 30 frame fade-in.
  h.Step(10);
  controller->Close();
  // Longer than the rest of the fade-in and the whole fade-out together, so a fade-in still
  // running would have started the video by now.
  h.StepSeconds(1.5);
  EXPECT_FALSE(player->IsOpen());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(closed, 1);
  controller->Play(video);  // and the controller still works
  h.StepSeconds(0.6);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(group->isBlockingInput);
}

TEST_F(VideoPlayerControllerTest, CloseImmediateDuringTheFadeInHidesAtOnceAndNeverPlays) {
  controller->Play(video);
  h.Step(10);
  // Makes sure the fade is under way; at alpha 0 the check after CloseImmediate would prove
  // nothing.
  ASSERT_GT(group->alpha, 0);
  controller->CloseImmediate();
  EXPECT_EQ(group->alpha, 0);
  h.StepSeconds(1.5);
  EXPECT_EQ(group->alpha, 0) << "the fade-in does not run on";
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(player->IsOpen()) << "CloseImmediate leaves the media open";
  // Unlike Close, the immediate form does not raise onPlayerClosed.
  EXPECT_EQ(completed + closed, 0);
  controller->Play(video);  // and the controller still works
  h.StepSeconds(0.6);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(group->isBlockingInput);
}

// Dragging the control panel's bar: one seek on release, the time follows the finger meanwhile,
// and nothing counts as the end of the episode.
TEST_F(VideoPlayerControllerTest, DraggingTheProgressBarSeeksOnceOnReleaseAndEndsNoEpisode) {
  SceneObject* barObject = RectTransform::CreateObject("Bar", &overlay->GetTransform());
  auto* bar = barObject->AddComponent<Slider>();
  overlay->progressBar = bar;
  overlay->mediaPlayer = player;
  // The bar was assigned after the overlay had been added, so the overlay is switched off and on
  // to pick it up.
  overlay->SetEnabled(false);  // wires the bar on enabling
  overlay->SetEnabled(true);
  std::string longer = MakeVideo("red-3s.mp4", {96, 64, 30, 3, true, "red", ""});
  controller->Play(longer);
  h.StepSeconds(0.6);
  ASSERT_TRUE(player->IsPlaying());
  PointerEventData press;
  bar->OnPointerDown(press);
  ASSERT_TRUE(bar->IsHeld());
  for (int i = 1; i <= 10; ++i) {
    // Moves from 0.05 to 0.5 over ten frames. SetValue does notify, so the overlay hears each
    // move, as it would in a real drag.
    bar->SetValue(0.05f * static_cast<float>(i));
    h.Step();
  }
  EXPECT_EQ(Count(E::FinishedSeeking), 0) << "no seek while the bar is held";
  EXPECT_FLOAT_EQ(bar->GetValue(), 0.5f) << "the bar stays under the finger";
  // Half of 3 s is 1.5 s, cut to 00:01. The video itself has played for only a fraction of a
  // second, so the text comes from the bar.
  EXPECT_EQ(timeText->GetText(), "00:01 / 00:03") << "the time shows the place under the finger";
  bar->OnPointerUp(press);
  h.Step(3);
  EXPECT_EQ(Count(E::FinishedSeeking), 1);
  // The allowance covers the few frames played since the seek.
  EXPECT_NEAR(player->CurrentTime(), 1.5, 0.1);
  EXPECT_EQ(completed, 0) << "a user's seek is not the end of the episode";
  // 1.5 s of the video are left after the seek, so its end falls within these 2 s.
  h.StepSeconds(2.0);
  EXPECT_EQ(completed, 1) << "the real end still is";
}

// Only an episode that played to its end counts as watched: not one a seek jumped over, not one
// that broke, not a file too short to be an episode. The end of playback is reported either way.
TEST_F(VideoPlayerControllerTest, OnlyAnEpisodePlayedToItsEndIsWatched) {
  const std::string threeSeconds = MakeVideo("red-3s.mp4", {96, 64, 30, 3, true, "red", ""});
  int watched = 0;
  controller->onEpisodeWatched.AddListener([&watched] { ++watched; });
  enum class Action { None, PauseAWhile, SeekToTheEnd, SeekBackAndForth, ErrorOnTheWay };
  // Ends counts onSeekCompleted and watches counts onEpisodeWatched, both for a single play.
  struct Case {
    const char* name;
    std::string file;
    Action action;
    int ends, watches;
  };
  // The cases share one controller and run in this order. A seek to the end follows two watched
  // episodes, so anything carried over from those plays would make it count wrongly.
  const Case cases[] = {
      {"played to its end", threeSeconds, Action::None, 1, 1},
      {"paused on the way", threeSeconds, Action::PauseAWhile, 1, 1},
      {"a seek to the end", threeSeconds, Action::SeekToTheEnd, 1, 0},
      {"a seek back, then to the end", threeSeconds, Action::SeekBackAndForth, 1, 0},
      {"an error on the way", threeSeconds, Action::ErrorOnTheWay, 1, 0},
      {"a file too short to be an episode", video, Action::None, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    completed = watched = 0;
    controller->Play(c.file);
    // Waits for playback itself, so the actions below start from the video and not from the fade.
    ASSERT_TRUE(h.StepUntil([&] { return player->IsPlaying(); }, 200));
    h.StepSeconds(0.6);
    switch (c.action) {
      case Action::None: break;
      case Action::PauseAWhile:
        player->Control().Pause();
        // The video stands still for this second. The pause must neither spoil the episode nor
        // keep its end from being reported.
        h.StepSeconds(1.0);
        player->Control().Play();
        break;
      // 2.9 s is just short of the end of a 3 s file: playback still ends by itself, though only
      // about 0.7 s of the episode was played.
      case Action::SeekToTheEnd: player->Control().Seek(2.9); break;
      case Action::SeekBackAndForth:
        // Going back first means a short stretch is played twice. Most of the episode is still
        // jumped over by the second seek, so it does not count as watched.
        player->Control().Seek(0.1);
        h.StepSeconds(0.2);
        player->Control().Seek(2.9);
        break;
      // Only the event is raised and the player goes on, which is why this case still has an end.
      // The error alone must keep the episode from counting.
      case Action::ErrorOnTheWay: player->onMediaEvent.Invoke(player, E::Error, MediaErrorCode::DecodeFailed); break;
    }
    ASSERT_TRUE(h.StepUntil([&] { return completed > 0; }, 600));
    // One more frame, so a watched report that comes late or comes twice is counted too.
    h.Step();
    EXPECT_EQ(completed, c.ends);
    EXPECT_EQ(watched, c.watches) << "played " << controller->PlayedSeconds() << " s";
  }
}

// A file broken half way reports an error and no end: nothing is watched, and nothing ends.
TEST_F(VideoPlayerControllerTest, ABrokenFileIsNeitherEndedNorWatched) {
  VideoShape shape;
  shape.seconds = 4;
  std::ifstream in(MakeVideo("red-4s.mp4", shape), std::ios::binary);
  // The extra parentheses around the first argument keep this from being read as a function
  // declaration.
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Stops here if the file could not be read; half of an empty body would test an empty file and
  // not a broken one.
  ASSERT_GT(body.size(), 1000u);
  h.Temp().Write("half.mp4", body.substr(0, body.size() / 2));
  int watched = 0;
  controller->onEpisodeWatched.AddListener([&watched] { ++watched; });
  controller->Play(h.Temp().File("half.mp4"));
  // The first half may play for a while, so the test waits for the error and does not assume a
  // time for it.
  ASSERT_TRUE(h.StepUntil([&] { return Count(E::Error) > 0; }, 600));
  // An end reported after the error would arrive within this second.
  h.StepSeconds(1.0);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(watched, 0);
  EXPECT_TRUE(controller->HasPlaybackError());
}

TEST_F(VideoPlayerControllerTest, CloseWithoutADisplayStillClosesAndReports) {
  // The display is optional: both Play and Close have to work without it. The screen group, by
  // contrast, is required.
  controller->display = nullptr;
  controller->Play(video);
  h.StepSeconds(0.7);
  controller->Close();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_FALSE(player->IsOpen());
}

TEST_F(VideoPlayerControllerTest, CloseImmediateHidesAtOnceLeavingTheMediaOpenAndRaisingNothing) {
  controller->Play(video);
  h.StepSeconds(0.7);
  // Play has already raised onSeekStarted, so the sum is compared with its earlier value and not
  // with 0.
  int eventsBefore = started + completed + closed;
  controller->CloseImmediate();
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(player->IsOpen());
  // The display keeps its source and the media stays open; only the picture is hidden and playback
  // stopped.
  EXPECT_EQ(display->GetSource(), player);
  h.Step(5);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(started + completed + closed, eventsBefore);
  EXPECT_EQ(Count(E::Closing), 0);
}

TEST_F(VideoPlayerControllerTest, PlayLogoShowsAtOnceAndKeepsVolumeAndMute) {
  // PlayLogo takes no path, so it plays what the player's own mediaPath names.
  player->mediaPath = MakeVideo("logo-like.mp4", {96, 64, 30, 1, true, "blue", ""});
  player->audioVolume = 0.4f;
  player->isAudioMuted = true;
  // Cleared first, so that the check for null below shows that PlayLogo does not connect the
  // display, as Play would.
  display->ClearSource();
  controller->PlayLogo();
  EXPECT_EQ(started, 1);
  // Checked before any frame: the logo has no fade-in, and input is blocked from the start.
  EXPECT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);
  EXPECT_TRUE(h.Log().Contains("READY!"));
  h.Step();
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_FLOAT_EQ(player->audioVolume, 0.4f);
  EXPECT_TRUE(player->isAudioMuted);
  EXPECT_EQ(display->GetSource(), nullptr) << "the logo's display is left as the editor set it";
  h.StepSeconds(1.5);
  EXPECT_EQ(completed, 1) << "the end of the logo";
}

TEST_F(VideoPlayerControllerTest, AnUnplayableUrlLeavesTheScreenAsItIs) {
  controller->Play(h.Temp().File("no-such-episode.mp4"));
  // Twice the length of the fade. The fade does not depend on the file, so the screen still
  // appears and blocks input until it is closed.
  h.StepSeconds(1);
  EXPECT_EQ(Count(E::Error), 1);
  EXPECT_EQ(completed, 0);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);
  controller->Close();
  EXPECT_FALSE(group->isBlockingInput);
}

TEST_F(VideoPlayerControllerTest, MissingRequiredReferencesAreReportedNotFollowed) {
  // Both calls check this reference before doing anything, so they log a message and raise no
  // event.
  controller->playerUIGroup = nullptr;
  controller->Play(video);
  controller->Close();
  h.Step();
  EXPECT_TRUE(h.Log().Contains("VideoPlayerController.Play: playerUIGroup is not set"));
  EXPECT_TRUE(h.Log().Contains("VideoPlayerController.Close: playerUIGroup is not set"));
  EXPECT_EQ(started, 0);
  EXPECT_EQ(closed, 0);
}

TEST_F(VideoPlayerControllerTest, SceneDataWiresThePlayerEventsToTheController) {
  // The controller gets neither a display nor an overlay here, so playing has to work with just a
  // player and a screen group.
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(R"({"objects": [
    {"name": "Screen", "components": [{"type": "UIGroup", "alpha": 0, "isBlockingInput": false}]},
    {"name": "Player", "components": [{"type": "MediaPlayer", "isAutoOpen": false,
        "onMediaEvent": [{"target": "Video", "component": "VideoPlayerController", "operation": "OnVideoPlayerEventRaised"}]}]},
    {"name": "Video", "components": [{"type": "VideoPlayerController",
        "mediaPlayer": "Player", "playerUIGroup": "Screen", "ShowFadeDuration": 0.25}]}
  ]})",
                           &errors))
      << ::testing::PrintToString(errors);
  auto* built = h.Find("Video")->GetComponent<VideoPlayerController>();
  auto* builtPlayer = h.Find("Player")->GetComponent<MediaPlayer>();
  int ends = 0;
  built->onSeekCompleted.AddListener([&] { ++ends; });
  built->Play(video);
  // The scene sets a fade of 0.25 s; with the 1 s video that makes 1.25 s, which leaves some room.
  h.StepSeconds(1.6);
  // The end reaches the controller only through the target written in the scene data, so a count
  // of 1 proves that the wiring works.
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(builtPlayer->IsFinished());
}

}  // namespace
}  // namespace kp::test
