// Test media made on the spot with Debian's ffmpeg command: small H.264/AAC MP4 files of a known
// length, frame rate and colour, so tests can check which picture is shown when.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kp::test {

struct VideoSpec {
  int width = 96, height = 64;
  int fps = 30;
  double seconds = 1;
  bool hasAudio = true;
  std::string colour = "red";
  std::string secondColour;  // when set, the second half of the video has this colour
};

// Writes folder/name (an .mp4) unless it is there already; returns its path, or "" when ffmpeg failed.
// Test processes run in parallel: each writes its own temporary file and renames it into place.
inline std::string MakeVideo(const std::string& folder, const std::string& name, const VideoSpec& spec) {
  std::string file = folder + "/" + name;
  std::string temporary = file + ".tmp" + std::to_string(::getpid()) + ".mp4";
  if (std::filesystem::exists(file)) return file;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string size = std::to_string(spec.width) + "x" + std::to_string(spec.height);
  std::string rate = std::to_string(spec.fps);
  std::string video;
  if (spec.secondColour.empty()) {
    video = "-f lavfi -i color=c=" + spec.colour + ":s=" + size + ":r=" + rate + ":d=" + std::to_string(spec.seconds);
  } else {
    std::string half = std::to_string(spec.seconds / 2);
    video = "-f lavfi -i color=c=" + spec.colour + ":s=" + size + ":r=" + rate + ":d=" + half + " -f lavfi -i color=c=" +
            spec.secondColour + ":s=" + size + ":r=" + rate + ":d=" + half;
  }
  std::string audio = spec.hasAudio ? " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" +
                                          std::to_string(spec.seconds)
                                    : "";
  std::string filter = spec.secondColour.empty() ? "" : " -filter_complex [0:v][1:v]concat=n=2:v=1:a=0[v] -map [v]";
  if (!spec.secondColour.empty() && spec.hasAudio) filter += " -map 2:a";
  std::string command = "ffmpeg -hide_banner -loglevel error -y " + video + audio + filter +
                        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g " + rate +
                        (spec.hasAudio ? " -c:a aac -b:a 64k" : "") + " -movflags +faststart -t " +
                        std::to_string(spec.seconds) + " " + temporary + " && mv " + temporary + " " + file;
  if (std::system(command.c_str()) != 0) return "";
  return file;
}

// Test videos shared by the test processes of this build, made once.
inline std::string TestMediaDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/test-media";
  std::filesystem::create_directories(dir);
  return dir;
}
inline std::string MakeVideo(const std::string& name, const VideoSpec& spec) {
  return MakeVideo(TestMediaDir(), name, spec);
}

// The demo media of the build (scripts/demo/30-videos.sh), or "" when it was not generated.
inline std::string DemoVideosDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/demo/videos";
  return std::filesystem::exists(dir + "/logo.mp4") ? dir : "";
}

}  // namespace kp::test
