// The lesson video screen on the engine's VideoPlayer.
#include <gtest/gtest.h>

#include "app/video/VideoPlayerControllerOld.h"
#include "app/video/VideoTypes.h"
#include "engine/core/Registry.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/UIGroup.h"
#include "tests/support/Harness.h"
#include "tests/support/TestVideos.h"

namespace kp::test {
namespace {

using namespace kp::app;

// The lesson record type, as the controller's Play takes it.
template <class F>
struct ArgumentOf;
// Takes the parameter type from a pointer to a method that returns void and has one const
// reference parameter. The general template has no body, so if Play gets another form, the alias
// below no longer compiles.
template <class C, class A>
struct ArgumentOf<void (C::*)(const A&)> {
  using Type = A;
};
using Lesson = ArgumentOf<decltype(&VideoPlayerControllerOld::Play)>::Type;

// Puts a controller, a player and a screen group together by hand, as a scene would, and counts
// the controller's events.
class VideoPlayerControllerOldTest : public ::testing::Test {
 protected:
  VideoPlayerControllerOldTest() {
    RegisterVideoTypes(Registry::Get());
    group = h.Add<UIGroup>("Screen");
    group->alpha = 0;
    group->isBlockingInput = false;
    player = h.Add<VideoPlayer>("VideoPlayer");
    controller = h.Add<VideoPlayerControllerOld>("Controller");
    controller->player = player;
    controller->videoPlayerUI = group;
    // The player was assigned only after the controller had been added, so enabling has to run
    // once more with the player in place.
    controller->SetEnabled(false);  // enabling registers with the player's end notification
    controller->SetEnabled(true);
    controller->onPrepareStarted.AddListener([this] { ++prepareStarted; });
    controller->onSeekStarted.AddListener([this] { ++seekStarted; });
    controller->onSeekCompleted.AddListener([this] { ++seekCompleted; });
    video = MakeVideo("red-1s.mp4", {});
  }
  // The tests look only at the url; the two numbers just fill the record.
  static Lesson LessonFor(const std::string& url) { return Lesson(1, 2, url); }

  Harness h;
  // Set in the constructor's body; the objects are made by the harness.
  UIGroup* group;
  VideoPlayer* player;
  VideoPlayerControllerOld* controller;
  std::string video;
  int prepareStarted = 0, seekStarted = 0, seekCompleted = 0;
};

TEST_F(VideoPlayerControllerOldTest, PreparesHiddenWaitsAtLeastAFrameThenFadesInAndPlays) {
  // Starts partly visible, so that the 0 below shows that Play itself hides the screen.
  group->alpha = 0.7f;
  controller->Play(LessonFor(video));
  EXPECT_EQ(prepareStarted, 1);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(player->url, video);
  EXPECT_FALSE(player->IsPrepared());
  h.Step();  // the media opens in this frame's update
  EXPECT_TRUE(player->IsPrepared());
  EXPECT_EQ(group->alpha, 0) << "the routine read 'not prepared' before the frame and waits one more";
  h.Step(2);
  EXPECT_FALSE(player->IsPlaying());
  // 33 frames cover the rest of the wait and the fade, but not the 1 s video, which must still be
  // playing.
  h.StepSeconds(0.55);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->isBlockingInput);
  EXPECT_TRUE(player->IsPlaying());
  // Raised when playback starts and not by the call to Play: a play closed before that point
  // leaves the count at 0.
  EXPECT_EQ(seekStarted, 1);
  EXPECT_EQ(seekCompleted, 0);
}

TEST_F(VideoPlayerControllerOldTest, TheEndOfTheVideoClosesTheScreenOnce) {
  controller->Play(LessonFor(video));
  // Enough for the preparation, the fade-in, the 1 s video and the fade-out.
  h.StepSeconds(2.5);
  EXPECT_EQ(seekCompleted, 1);
  EXPECT_FALSE(group->isBlockingInput);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(VideoPlayerControllerOldTest, SkipVideoJumpsToTheFractionOfTheFrameCount) {
  EXPECT_EQ(VideoPlayerControllerOld::SkipTarget(1000, 0.5f), 500);
  EXPECT_EQ(VideoPlayerControllerOld::SkipTarget(1000, 0.0f), 0);
  // The product is cut, not rounded: 999.9 gives 999, the last frame of 1000, where rounding would
  // give a frame past the end.
  EXPECT_EQ(VideoPlayerControllerOld::SkipTarget(1000, 0.9999f), 999);
  EXPECT_EQ(VideoPlayerControllerOld::SkipTarget(30, 1.0f / 3), 10);
  // On a real video of 1000 frames (100 frames a second for 10 s).
  VideoShape shape;
  shape.fps = 100;
  shape.seconds = 10;
  shape.hasAudio = false;
  player->url = MakeVideo("red-1000-frames.mp4", shape);
  // Prepared but not played, so the frame number moves only by the skips.
  player->Prepare();
  h.Step();
  ASSERT_EQ(player->FrameCount(), 1000u);
  controller->SkipVideo(0.5f);
  // The jump takes effect in the frame after the call.
  h.Step();
  EXPECT_EQ(player->Frame(), 500);
  controller->SkipVideo(0);
  h.Step();
  EXPECT_EQ(player->Frame(), 0);
}

TEST_F(VideoPlayerControllerOldTest, SetPausedPausesResumesAndStartsAStoppedPlayer) {
  controller->Play(LessonFor(video));
  // Past the fade-in and before the end of the 1 s video; both are needed for the pause to mean
  // anything.
  h.StepSeconds(0.7);
  ASSERT_TRUE(player->IsPlaying());
  controller->SetPaused(true);
  EXPECT_FALSE(player->IsPlaying());
  int64_t held = player->Frame();
  h.Step(5);
  EXPECT_EQ(player->Frame(), held);
  controller->SetPaused(false);
  EXPECT_TRUE(player->IsPlaying());
  player->Stop();
  // Going on after Stop is a fresh start and not a resume, and the same call has to manage both.
  controller->SetPaused(false);
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(VideoPlayerControllerOldTest, ClosePlayerWithNothingPlayingStillFadesOutAndReports) {
  group->alpha = 1;
  group->isBlockingInput = true;
  controller->ClosePlayer();
  // The report and the end of input blocking come within the call; only the fade takes time.
  EXPECT_EQ(seekCompleted, 1);
  EXPECT_FALSE(group->isBlockingInput);
  h.StepSeconds(0.6);
  EXPECT_EQ(group->alpha, 0);
}

TEST_F(VideoPlayerControllerOldTest, ClosePlayerWhilePreparingOrFadingInEndsThatPlay) {
  // With 0 the close comes before the media is prepared, with 10 while the screen fades in.
  for (int framesBeforeClose : {0, 10}) {
    SCOPED_TRACE(framesBeforeClose);
    seekStarted = 0;
    controller->Play(LessonFor(video));
    h.Step(framesBeforeClose);
    controller->ClosePlayer();
    // Long enough for a routine left over from Play to finish its fade and start the video, which
    // the checks below would then see.
    h.StepSeconds(1.5);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(group->isBlockingInput) << "never a closed, invisible screen blocking input";
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(seekStarted, 0);
  }
}

TEST_F(VideoPlayerControllerOldTest, WhenDisabledTheEndOfTheVideoNoLongerClosesTheScreen) {
  controller->Play(LessonFor(video));
  h.StepSeconds(0.7);
  // Disabled after the fade-in, so playback is already under way and only the end notification is
  // lost.
  controller->SetEnabled(false);
  h.StepSeconds(1.0);
  EXPECT_FALSE(player->IsPlaying()) << "the video ended";
  EXPECT_EQ(seekCompleted, 0);
  // The screen stays up and goes on blocking, since nothing closes it any more.
  EXPECT_TRUE(group->isBlockingInput);
}

TEST_F(VideoPlayerControllerOldTest, AVideoThatNeverPreparesKeepsTheScreenHidden) {
  controller->Play(LessonFor(h.Temp().File("missing.mp4")));
  h.StepSeconds(1.0);
  // Raised as soon as preparing begins, before it is known whether the file can be opened.
  EXPECT_EQ(prepareStarted, 1);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(seekStarted, 0);
  EXPECT_EQ(seekCompleted, 0);
}

}  // namespace
}  // namespace kp::test
