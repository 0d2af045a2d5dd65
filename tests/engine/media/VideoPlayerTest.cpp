// The engine's VideoPlayer face of the decoder core: asynchronous prepare, frame arithmetic and
// jumps, the end notification, stop.
#include "engine/media/MediaModule.h"
#include "engine/media/VideoPlayer.h"
#include "tests/support/MediaFixture.h"

namespace kp::test {
namespace {

class VideoPlayerTest : public MediaTest {
 protected:
  VideoPlayer* NewVideoPlayer(const std::string& url) {
    VideoPlayer* p = h.Add<VideoPlayer>("VideoPlayer");
    p->url = url;
    p->onLoopPointReached.AddListener([this](VideoPlayer* const&) { ++ends; });
    p->onSeekCompleted.AddListener([this](VideoPlayer* const&) { ++seeks; });
    p->onPrepareCompleted.AddListener([this](VideoPlayer* const&) { ++prepared; });
    p->onErrorReceived.AddListener([this](VideoPlayer* const&, const std::string& m) { errors.push_back(m); });
    return p;
  }
  int ends = 0, seeks = 0, prepared = 0;
  std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, PrepareIsAsynchronousAndGivesTheFrameCount) {
  VideoPlayer* player = NewVideoPlayer(MakeVideo("red-1s.mp4", {}));
  player->Prepare();
  EXPECT_FALSE(player->IsPrepared());
  EXPECT_EQ(player->FrameCount(), 0u);
  EXPECT_EQ(player->Frame(), -1);
  h.Step();
  EXPECT_TRUE(player->IsPrepared());
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(player->FrameCount(), 30u);
  EXPECT_EQ(player->Frame(), 0);
  EXPECT_FALSE(player->IsPlaying());
  player->Prepare();  // same url: nothing new
  h.Step();
  EXPECT_EQ(prepared, 1);
}

TEST_F(VideoPlayerTest, SettingTheFrameJumpsThereWithinTheVideo) {
  VideoPlayer* player = NewVideoPlayer(MakeVideo("red-1s.mp4", {}));
  player->Prepare();
  h.Step();
  const std::pair<int64_t, int64_t> cases[] = {{15, 15}, {0, 0}, {-5, 0}, {1000, 29}, {29, 29}};
  for (auto [asked, shown] : cases) {
    SCOPED_TRACE(asked);
    int before = seeks;
    player->SetFrame(asked);
    EXPECT_EQ(player->Frame(), shown) << "the requested frame while the jump is on its way";
    h.Step();
    EXPECT_EQ(seeks, before + 1);
    EXPECT_EQ(player->Frame(), shown);
    EXPECT_NEAR(player->Time(), shown / 30.0, 1e-9);
  }
}

TEST_F(VideoPlayerTest, TheEndNotifiesOnceAndStopRewindsKeepingItPrepared) {
  VideoPlayer* player = NewVideoPlayer(MakeVideo("red-1s.mp4", {}));
  player->Play();  // prepares first
  h.StepSeconds(1.3);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->Frame(), 29);
  player->Stop();
  h.Step();
  EXPECT_EQ(player->Frame(), 0);
  EXPECT_TRUE(player->IsPrepared());
  EXPECT_EQ(seeks, 0);
  player->Play();
  h.StepSeconds(0.5);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_NEAR(player->Frame(), 15, 1);
}

TEST_F(VideoPlayerTest, ALoopingVideoNotifiesAtEachLoopPoint) {
  VideoPlayer* player = NewVideoPlayer(MakeVideo("red-1s.mp4", {}));
  player->isLooping = true;
  player->Play();
  h.StepSeconds(2.5);
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(player->IsPlaying());
}

// Sound without a picture through this face too: prepared at once, jumps end in the next frame, and
// the end comes with the sound's (no frame waits for a picture).
TEST_F(VideoPlayerTest, SoundWithoutAPicturePreparesJumpsAndEnds) {
  MediaModule::Current()->SetWaitSeconds(0.5);  // a wrong wait shows as a late event, not a slow test
  VideoPlayer* player = NewVideoPlayer(MakeSoundOnly("tone-4s.m4a", 4.0));
  player->Prepare();
  h.Step();
  EXPECT_TRUE(player->IsPrepared());
  EXPECT_EQ(prepared, 1);
  player->Play();
  h.StepSeconds(0.5);
  player->SetTime(0.5);  // more sound after it than the stream holds
  h.Step();
  EXPECT_EQ(seeks, 1);
  h.StepSeconds(3.7);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, AVideoThatCannotBeOpenedIsNeverPrepared) {
  VideoPlayer* player = NewVideoPlayer(h.Temp().File("missing.mp4"));
  player->Prepare();
  h.Step(10);
  EXPECT_FALSE(player->IsPrepared());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("missing.mp4"), std::string::npos);
  player->url = MakeVideo("red-1s.mp4", {});
  player->Prepare();
  h.Step();
  EXPECT_TRUE(player->IsPrepared());
}

}  // namespace
}  // namespace kp::test
