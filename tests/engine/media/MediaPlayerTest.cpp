// The streaming MediaPlayer on real decoding of generated files, on the simulated clock: its
// events, the picture shown at each frame, pause, seek, looping, audio, and playback over HTTP.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioStream.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MediaFixture.h"

namespace kp::test {
namespace {

using E = MediaEventType;

VideoShape OneSecond() { return {}; }

// The colour at the picture's centre, 0..255 per channel, from either picture format.
struct Rgb {
  int r, g, b;
};
Rgb Centre(const VideoFrame& f) {
  int x = f.width / 2, y = f.height / 2;
  if (f.format != PictureFormat::I420) {
    const uint8_t* p = f.planes[0] + y * f.pitches[0] + x * 4;
    return f.format == PictureFormat::Bgra ? Rgb{p[2], p[1], p[0]} : Rgb{p[0], p[1], p[2]};
  }
  double luma = f.planes[0][y * f.pitches[0] + x] - 16;
  double u = f.planes[1][(y / 2) * f.pitches[1] + x / 2] - 128;
  double v = f.planes[2][(y / 2) * f.pitches[2] + x / 2] - 128;
  auto clamp = [](double c) { return static_cast<int>(std::clamp(c, 0.0, 255.0)); };
  return {clamp(1.164 * luma + 1.596 * v), clamp(1.164 * luma - 0.392 * u - 0.813 * v),
          clamp(1.164 * luma + 2.017 * u)};
}
bool IsRed(const VideoFrame& f) { return Centre(f).r > 200 && Centre(f).g < 60 && Centre(f).b < 60; }
bool IsBlue(const VideoFrame& f) { return Centre(f).b > 200 && Centre(f).r < 60 && Centre(f).g < 60; }

TEST_F(MediaTest, OpeningReportsReadyAndTheFirstPictureThenPlayStarts) {
  std::string file = MakeVideo("red-1s.mp4", OneSecond());
  ASSERT_FALSE(file.empty());
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(file, false);
  EXPECT_TRUE(log.entries.empty()) << "events come from the frame loop, never from the call";
  h.Step();
  EXPECT_EQ(log.Types(), (std::vector<E>{E::MetaDataReady, E::ReadyToPlay, E::FirstFrameReady}));
  EXPECT_TRUE(player->CanPlay());
  EXPECT_FALSE(player->IsPlaying());
  const MediaInfo& info = player->Playback().Info();
  EXPECT_EQ(info.width, 96);
  EXPECT_EQ(info.height, 64);
  EXPECT_NEAR(info.frameRate, 30, 1e-9);
  EXPECT_EQ(info.frameCount, 30u);
  EXPECT_NEAR(player->Duration(), 1.0, 0.05);
  ASSERT_TRUE(player->Playback().Picture());
  EXPECT_NEAR(player->Playback().Picture().time, 0, 1e-9);
  EXPECT_TRUE(IsRed(player->Playback().Picture()));

  h.Step(10);
  EXPECT_EQ(player->CurrentTime(), 0) << "opened without automatic start: the clock stands";
  log.Clear();
  player->Control().Play();
  h.Step();
  EXPECT_EQ(log.Types(), std::vector<E>{E::Started});
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MediaTest, EachFrameShowsThePictureDueAtItsMediaTimeAndTheEndComesOnce) {
  std::string file = MakeVideo("red-1s.mp4", OneSecond());
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(file, true);
  h.Step();
  ASSERT_TRUE(player->IsPlaying());
  int frames = 0;
  int64_t lastIndex = -1;
  while (!player->IsFinished() && frames < 200) {
    h.Step();
    ++frames;
    const VideoFrame& picture = player->Playback().Picture();
    double time = player->CurrentTime();
    auto due = static_cast<int64_t>(std::floor(std::min(time, 29.0 / 30.0) * 30 + 1e-4));
    auto shown = static_cast<int64_t>(std::llround(picture.time * 30));
    ASSERT_EQ(shown, due) << "frame " << frames << " at media time " << time;
    ASSERT_GE(shown, lastIndex);
    lastIndex = shown;
  }
  EXPECT_EQ(frames, 60) << "one second of video at 60 frames a second";
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
  EXPECT_EQ(lastIndex, 29);
  h.Step(30);
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
  EXPECT_FALSE(log.Has(E::StartedBuffering)) << "the simulated clock waits for pictures instead";
}

TEST_F(MediaTest, ThePictureChangesWhenTheVideoDoesInEveryPictureFormat) {
  VideoShape shape;
  shape.secondColour = "blue";
  std::string file = MakeVideo("red-blue-1s.mp4", shape);
  for (PictureFormat format : {PictureFormat::I420, PictureFormat::Bgra, PictureFormat::Rgba}) {
    SCOPED_TRACE(static_cast<int>(format));
    MediaPlayer* player = NewPlayer();
    player->Playback().Options().format = format;
    player->OpenMedia(file, true);
    h.Step();
    EXPECT_EQ(player->Playback().Picture().format, format);
    h.StepSeconds(0.25);
    EXPECT_TRUE(IsRed(player->Playback().Picture()));
    h.StepSeconds(0.5);
    EXPECT_TRUE(IsBlue(player->Playback().Picture()));
  }
}

TEST_F(MediaTest, PauseHoldsTheClockAndPlayGoesOnFromThere) {
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(MakeVideo("red-1s.mp4", OneSecond()), true);
  h.Step(16);
  player->Pause();
  double held = player->CurrentTime();
  uint64_t picture = player->Playback().Picture().serial;
  h.Step(20);
  EXPECT_EQ(player->CurrentTime(), held);
  EXPECT_EQ(player->Playback().Picture().serial, picture);
  player->Play();
  h.Step(6);
  EXPECT_NEAR(player->CurrentTime(), held + 5.0 / 60, 1e-6) << "the frame Play is called in shows where it stood";
  EXPECT_EQ(log.Count(E::Started), 2);
}

TEST_F(MediaTest, SeekShowsItsTargetAndReportsOnceWhileStopRewindsQuietly) {
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(MakeVideo("red-1s.mp4", OneSecond()), false);
  h.Step();
  player->Seek(0.5);
  EXPECT_TRUE(player->Playback().IsSeeking());
  h.Step();
  EXPECT_EQ(log.Count(E::FinishedSeeking), 1);
  EXPECT_NEAR(player->Playback().Picture().time, 0.5, 1e-6);
  EXPECT_NEAR(player->CurrentTime(), 0.5, 1e-9);

  player->Play();
  h.Step(6);
  player->Stop();
  h.Step(2);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->CurrentTime(), 0);
  EXPECT_NEAR(player->Playback().Picture().time, 0, 1e-6);
  EXPECT_EQ(log.Count(E::FinishedSeeking), 1) << "a stop is not a seek the user asked for";
}

TEST_F(MediaTest, SeekBeyondTheEndShowsTheLastPicture) {
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(MakeVideo("red-1s.mp4", OneSecond()), false);
  h.Step();
  player->Seek(60);
  h.Step();
  EXPECT_EQ(log.Count(E::FinishedSeeking), 1);
  EXPECT_NEAR(player->Playback().Picture().time, 29.0 / 30, 1e-6);
  player->Play();
  h.Step();
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
}

TEST_F(MediaTest, LoopingStartsOverWithoutFinishing) {
  MediaPlayer* player = NewPlayer();
  player->isLooping = true;
  player->OpenMedia(MakeVideo("red-1s.mp4", OneSecond()), true);
  h.StepSeconds(2.6);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(log.Count(E::LoopPointReached), 2);
  EXPECT_EQ(log.Count(E::FinishedPlaying), 0);
  EXPECT_EQ(log.Count(E::FinishedSeeking), 0);
  EXPECT_LT(player->CurrentTime(), 1.0);
}

TEST_F(MediaTest, PlayAfterTheEndPlaysFromTheStart) {
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(MakeVideo("red-1s.mp4", OneSecond()), true);
  h.StepSeconds(1.2);
  ASSERT_TRUE(player->IsFinished());
  player->Play();
  h.Step(3);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_LT(player->CurrentTime(), 0.1);
  h.StepSeconds(1.2);
  EXPECT_EQ(log.Count(E::FinishedPlaying), 2);
}

TEST_F(MediaTest, AudioPlaysThroughTheMixerWithTheVolumeAndMute) {
  MediaPlayer* player = NewPlayer();
  player->audioVolume = 0.25f;
  player->isAudioMuted = true;
  player->OpenMedia(MakeVideo("red-1s.mp4", OneSecond()), true);
  h.Step(5);
  const AudioStream* audio = player->Playback().AudioOut();
  ASSERT_NE(audio, nullptr);
  EXPECT_FLOAT_EQ(audio->Volume(), 0.25f);
  EXPECT_TRUE(audio->IsMuted());
  EXPECT_FALSE(audio->IsPaused());
  EXPECT_TRUE(StepUntil([&] { return audio->QueuedFrames() > 0 || audio->PlayedSeconds() > 0; }, 30));
  player->isAudioMuted = false;
  h.Step();
  EXPECT_FALSE(audio->IsMuted());
  player->Pause();
  EXPECT_TRUE(audio->IsPaused());
}

// With the real clock the picture follows the audio the mixer has played; nothing waits for the
// decoder, so the frames are given a little time for it and only order and bounds are checked.
TEST_F(MediaTest, WithTheRealClockThePictureFollowsTheAudioClock) {
  MediaModule::Current()->SetLockstep(false);
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(MakeVideo("red-1s.mp4", OneSecond()), true);
  double lastTime = 0;
  for (int i = 0; i < 3000 && !player->IsFinished(); ++i) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    double time = player->CurrentTime();
    ASSERT_GE(time, lastTime);
    lastTime = time;
    if (player->Playback().Picture()) {
      ASSERT_LE(player->Playback().Picture().time, time + 1e-6);
    }
  }
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
  EXPECT_NE(player->Playback().AudioOut(), nullptr);
  EXPECT_NEAR(player->Playback().Picture().time, 29.0 / 30, 1e-6);
}

// Sound without a picture: nothing waits for a picture that never comes, and a missing picture is
// no reason to buffer or stall.
TEST_F(MediaTest, SoundWithoutAPicturePlaysToItsEndOnTheSimulatedClock) {
  std::string file = MakeSoundOnly("tone-2s.m4a", 2.0);
  ASSERT_FALSE(file.empty());
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(file, true);
  // Each frame waited up to 10 s for a picture here.
  EXPECT_TRUE(StepUntil([&] { return player->IsFinished(); }, 200));
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
  EXPECT_NEAR(player->CurrentTime(), 2.0, 0.1);
  for (E bad : {E::StartedBuffering, E::Stalled, E::Error}) EXPECT_FALSE(log.Has(bad)) << MediaEventTypeName(bad);
  EXPECT_FALSE(player->Playback().Picture());
  EXPECT_NE(player->Playback().AudioOut(), nullptr);
}

// Every path of sound without a picture on the simulated clock: a seek, a stop and a new start, and a
// loop each end in the frame after they are asked for (they once waited for a picture, then for the
// whole rest of the sound, which cannot fit the stream), and each frame hears the sound it plays.
TEST_F(MediaTest, SoundWithoutAPictureSeeksStopsAndLoopsWithoutWaiting) {
  std::string file = MakeSoundOnly("tone-4s.m4a", 4.0);
  ASSERT_FALSE(file.empty());
  MediaModule::Current()->SetWaitSeconds(0.5);  // a wrong wait shows as a late event, not a slow test
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(file, true);
  ASSERT_TRUE(StepUntil([&] { return player->IsPlaying(); }, 5));
  h.Step(30);
  const AudioStream* audio = player->Playback().AudioOut();
  ASSERT_NE(audio, nullptr);
  EXPECT_NEAR(audio->PlayedSeconds(), player->CurrentTime(), 2.0 / 60) << "the stream never ran dry";

  player->Seek(0.5);
  EXPECT_TRUE(StepUntil([&] { return log.Has(E::FinishedSeeking); }, 2));
  h.Step(30);
  EXPECT_NEAR(player->CurrentTime(), 1.0, 2.0 / 60);

  player->Stop();
  h.Step(2);
  EXPECT_EQ(player->CurrentTime(), 0);
  player->Play();
  log.Clear();
  EXPECT_TRUE(StepUntil([&] { return player->IsFinished(); }, 4 * 60 + 10));
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
  EXPECT_NEAR(player->CurrentTime(), 4.0, 0.1);

  player->isLooping = true;
  player->Play();
  log.Clear();
  EXPECT_TRUE(StepUntil([&] { return log.Has(E::LoopPointReached); }, 4 * 60 + 10));
  h.Step(60);
  EXPECT_NEAR(player->CurrentTime(), 1.0, 0.1) << "the loop goes on from the start";
  for (E bad : {E::StartedBuffering, E::Stalled, E::Error, E::FinishedPlaying}) {
    EXPECT_FALSE(log.Has(bad)) << MediaEventTypeName(bad);
  }
}

// The media decoder converts each sound frame for its own layout too (see the clip decoder's test).
TEST_F(MediaTest, SoundWhoseChannelCountChangesPlaysThrough) {
  for (auto [first, second] : {std::pair{2, 1}, std::pair{1, 2}}) {
    std::string file =
        MakeChannelChange("channels-" + std::to_string(first) + std::to_string(second) + ".mp3", first, second, 0.5);
    ASSERT_FALSE(file.empty());
    log.Clear();
    MediaPlayer* player = NewPlayer("Player" + std::to_string(first));
    player->OpenMedia(file, true);
    EXPECT_TRUE(StepUntil([&] { return player->IsFinished(); }, 120));
    EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
    EXPECT_FALSE(log.Has(E::Error));
    EXPECT_NEAR(player->CurrentTime(), 1.0, 0.12);
    player->CloseMedia();
  }
}

TEST_F(MediaTest, SoundWithoutAPicturePlaysToItsEndOnTheRealClock) {
  std::string file = MakeSoundOnly("tone-2s.m4a", 2.0);
  ASSERT_FALSE(file.empty());
  MediaModule::Current()->SetLockstep(false);
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(file, false);
  ASSERT_TRUE(StepUntil([&] { return player->CanPlay(); }, 100000));
  player->Play();
  const AudioStream* audio = player->Playback().AudioOut();
  ASSERT_NE(audio, nullptr);
  // The device plays in real time, so the frames keep to it too: a frame is 1/60 s of the wall as
  // well as of the harness's clock, and it waits until the decoder has queued the sound the frame
  // will consume (or all that is left), as a real device would find it. Frames run faster than the
  // wall would count a brief gap in the sound many times over.
  auto isFed = [&] {
    double left = (player->Duration() - player->CurrentTime()) * 48000 - 4800;
    return static_cast<double>(audio->QueuedFrames()) >= std::min(1600.0, left);
  };
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000 && !player->IsFinished(); ++i) {
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    for (int wait = 0; wait < 5000 && !isFed(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.Step();
  }
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
  EXPECT_NEAR(player->CurrentTime(), 2.0, 0.1);
  for (E bad : {E::StartedBuffering, E::Stalled, E::Error}) EXPECT_FALSE(log.Has(bad)) << MediaEventTypeName(bad);
}

TEST_F(MediaTest, MediaPathOpensBeforeTheFirstFrameAndAutoStarts) {
  MediaPlayer* player = NewPlayer();
  player->mediaPath = MakeVideo("red-1s.mp4", OneSecond());
  player->isAutoStart = true;
  h.Step(2);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(log.Has(E::Started));
}

TEST_F(MediaTest, PlaysAFileServedOverHttpFromNginx) {
  std::string folder = h.Temp().File("site");
  ASSERT_FALSE(MakeVideo(folder, "videos/English/1.mp4", OneSecond()).empty());
  LocalHttpServer server(folder);
  ASSERT_TRUE(server.IsRunning()) << server.Error();
  MediaPlayer* player = NewPlayer();
  player->OpenMedia(server.Url("videos/English/1.mp4"), true);
  EXPECT_TRUE(StepUntil([&] { return player->IsFinished(); }, 120));
  EXPECT_EQ(log.Count(E::FinishedPlaying), 1);
  EXPECT_FALSE(log.Has(E::Error));
  EXPECT_NEAR(player->Playback().Picture().time, 29.0 / 30, 1e-6);
}

TEST_F(MediaTest, DecodesTheGeneratedDemoVideosOverHttp) {
  std::string demo = DemoVideosDir();
  if (demo.empty()) GTEST_SKIP() << "no demo media in " << KP_BINARY_DIR << " (scripts/make-demo-content makes it)";
  LocalHttpServer server(demo);
  ASSERT_TRUE(server.IsRunning()) << server.Error();
  MediaPlayer* player = NewPlayer();
  for (const char* path : {"logo.mp4", "English/1.mp4", "English/2.mp4"}) {
    SCOPED_TRACE(path);
    log.Clear();
    player->OpenMedia(server.Url(path), true);
    h.Step();
    ASSERT_TRUE(log.Has(E::ReadyToPlay)) << player->Playback().LastError();
    const MediaInfo& info = player->Playback().Info();
    EXPECT_EQ(info.width, 1024);
    EXPECT_EQ(info.height, 768);
    EXPECT_TRUE(info.hasAudio);
    EXPECT_EQ(info.videoCodecName, "h264");
    EXPECT_NEAR(info.duration, std::string(path) == "logo.mp4" ? 3.0 : 4.0, 0.1);
    h.StepSeconds(0.5);
    EXPECT_NEAR(player->CurrentTime(), 0.5, 0.02);
  }
}

}  // namespace
}  // namespace kp::test
