// Media with sound and no picture, through scene files and the binary, headless: a player that opens
// and starts by itself, and the launch scene's logo played through the video controller. Each frame
// of such a run once waited 10 s for a picture that never comes (a 3 s run did not end in minutes).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/RunKiteplay.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestVideos.h"

namespace kp::test {
namespace {

// The frame count of a run's --stats file, or -1.
long FramesOf(const std::string& statsFile) {
  std::ifstream in(statsFile);
  std::string line;
  if (!std::getline(in, line) || line.rfind("frames: ", 0) != 0) return -1;
  return std::stol(line.substr(8));
}

// A 2.5 s AAC tone, as a raw ADTS stream (its duration only estimated) and in an MP4 container.
std::string Tone(const TempDir& dir, const std::string& extension) {
  std::string file = dir.File("tone." + extension);
  std::string command =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2.5 "
      "-c:a aac -b:a 64k '" +
      file + "'";
  return std::system(command.c_str()) == 0 ? file : "";
}

TEST(SoundOnlyMediaTest, APlayerThatOpensAndStartsItselfLetsAShortRunEnd) {
  for (const char* extension : {"aac", "m4a"}) {
    SCOPED_TRACE(extension);
    TempDir dir;
    std::string tone = Tone(dir, extension);
    ASSERT_FALSE(tone.empty()) << "ffmpeg failed";
    dir.Write("sound.json",
              R"({"name": "Sound", "objects": [{"name": "Player", "components": [{"type": "MediaPlayer", )"
              R"("mediaPath": ")" +
                  tone + R"(", "isAutoOpen": true, "isAutoStart": true}]}]})");
    RunResult run = RunKiteplay(
        dir, "--headless --seconds 3 --scene " + dir.File("sound.json") + " --stats " + dir.File("stats.txt"), 120);
    ASSERT_NE(run.exitCode, kTimedOut) << "the run did not end\n" << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(FramesOf(dir.File("stats.txt")), 180);
  }
}

// The launch scene's wiring with a sound-only logo: the first-launch event plays it through the video
// controller, and its end (onSeekCompleted) quits here, so the run ends when the logo does.
TEST(SoundOnlyMediaTest, ASoundOnlyLogoPlaysToItsEndThroughTheVideoController) {
  TempDir dir;
  std::string tone = Tone(dir, "m4a");
  ASSERT_FALSE(tone.empty()) << "ffmpeg failed";
  dir.Write("logo.json", R"({"name": "Logo", "objects": [
    {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
      {"name": "LogoScreen", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
       "components": [{"type": "UIGroup", "alpha": 0, "isBlockingInput": false}], "children": [
        {"name": "LogoPlayer", "components": [{"type": "MediaPlayer", "mediaPath": ")" +
                             tone + R"(",
          "isAutoOpen": true, "isAutoStart": false,
          "onMediaEvent": [{"target": "Launch", "component": "VideoPlayerController", "operation": "OnVideoPlayerEventRaised"}]}]},
        {"name": "Display", "transform": {"type": "RectTransform"},
         "components": [{"type": "MediaDisplay", "source": {"object": "Canvas/LogoScreen/LogoPlayer", "component": "MediaPlayer"}}]}]}]},
    {"name": "Launch", "components": [
      {"type": "VideoPlayerController", "mediaPlayer": {"object": "Canvas/LogoScreen/LogoPlayer", "component": "MediaPlayer"},
       "display": "Canvas/LogoScreen/Display", "playerUIGroup": "Canvas/LogoScreen",
       "onSeekCompleted": [{"target": "Launch", "component": "PreloaderScreen", "operation": "ExitApp"}]},
      {"type": "PreloaderScreen",
       "onAppLaunched": [{"target": "Launch", "component": "VideoPlayerController", "operation": "PlayLogo"}]}]}]})");
  RunResult run = RunKiteplay(
      dir, "--headless --seconds 30 --scene " + dir.File("logo.json") + " --stats " + dir.File("stats.txt"), 120);
  ASSERT_NE(run.exitCode, kTimedOut) << "the run did not end\n" << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const long frames = FramesOf(dir.File("stats.txt"));
  EXPECT_GE(frames, 150) << "not before the sound's 2.5 s";
  EXPECT_LE(frames, 170) << "the logo's end quits, long before the 30 s";
}

}  // namespace
}  // namespace kp::test
