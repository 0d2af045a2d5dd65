// Test media made on the spot with Debian's ffmpeg command: small H.264/AAC MP4 files of a known
// length, frame rate and colour, so tests can check which picture is shown when.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace kp::test {

struct VideoShape {
  int width = 96, height = 64;
  int fps = 30;
  double seconds = 1;
  bool hasAudio = true;
  std::string colour = "red";
  std::string secondColour;  // when set, the second half of the video has this colour
};

// Writes folder/name (an .mp4) unless it is there already; returns its path, or "" when ffmpeg failed.
// Test processes run in parallel: each writes its own temporary file and renames it into place.
inline std::string MakeVideo(const std::string& folder, const std::string& name, const VideoShape& shape) {
  std::string file = folder + "/" + name;
  std::string temporary = file + ".tmp" + std::to_string(::getpid()) + ".mp4";
  if (std::filesystem::exists(file)) return file;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  std::string rate = std::to_string(shape.fps);
  std::string video;
  if (shape.secondColour.empty()) {
    video = "-f lavfi -i color=c=" + shape.colour + ":s=" + size + ":r=" + rate + ":d=" + std::to_string(shape.seconds);
  } else {
    std::string half = std::to_string(shape.seconds / 2);
    video = "-f lavfi -i color=c=" + shape.colour + ":s=" + size + ":r=" + rate + ":d=" + half +
            " -f lavfi -i color=c=" + shape.secondColour + ":s=" + size + ":r=" + rate + ":d=" + half;
  }
  std::string audio =
      shape.hasAudio ? " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + std::to_string(shape.seconds)
                     : "";
  std::string filter = shape.secondColour.empty() ? "" : " -filter_complex [0:v][1:v]concat=n=2:v=1:a=0[v] -map [v]";
  if (!shape.secondColour.empty() && shape.hasAudio) filter += " -map 2:a";
  std::string command = "ffmpeg -hide_banner -loglevel error -y " + video + audio + filter +
                        " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -g " + rate +
                        (shape.hasAudio ? " -c:a aac -b:a 64k" : "") + " -movflags +faststart -t " +
                        std::to_string(shape.seconds) + " " + temporary + " && mv " + temporary + " " + file;
  if (std::system(command.c_str()) != 0) return "";
  return file;
}

// Writes folder/name (an .m4a: AAC sound, no picture) of a 440 Hz tone unless it is there already.
inline std::string MakeSoundOnly(const std::string& folder, const std::string& name, double seconds) {
  std::string file = folder + "/" + name;
  if (std::filesystem::exists(file)) return file;
  std::string temporary = file + ".tmp" + std::to_string(::getpid()) + ".m4a";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string command =
      "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" +
      std::to_string(seconds) + " -c:a aac -b:a 64k -movflags +faststart " + temporary + " && mv " + temporary + " " +
      file;
  if (std::system(command.c_str()) != 0) return "";
  return file;
}

// Writes folder/name (an .mp3) unless it is there already: a 440 Hz tone of `seconds` in `first`
// channels, then as long again in `second` channels, the two MP3 files simply joined (MP3 frames stand
// alone, so decoders meet the change part way through the stream).
inline std::string MakeChannelChange(const std::string& folder, const std::string& name, int first, int second,
                                     double seconds) {
  std::string file = folder + "/" + name;
  if (std::filesystem::exists(file)) return file;
  std::string temporary = file + ".tmp" + std::to_string(::getpid());
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::string command;
  for (int part = 0; part < 2; ++part)
    command += "ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
               std::to_string(seconds) + " -ac " + std::to_string(part ? second : first) +
               " -write_xing 0 -id3v2_version 0 -f mp3 " + temporary + std::to_string(part) + " && ";
  command += "cat " + temporary + "0 " + temporary + "1 > " + temporary + " && rm " + temporary + "0 " + temporary +
             "1 && mv " + temporary + " " + file;
  if (std::system(command.c_str()) != 0) return "";
  return file;
}

// Test videos shared by the test processes of this build, made once.
inline std::string TestMediaDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/test-media";
  std::filesystem::create_directories(dir);
  return dir;
}
inline std::string MakeVideo(const std::string& name, const VideoShape& shape) {
  return MakeVideo(TestMediaDir(), name, shape);
}

inline std::string MakeSoundOnly(const std::string& name, double seconds) {
  return MakeSoundOnly(TestMediaDir(), name, seconds);
}

inline std::string MakeChannelChange(const std::string& name, int first, int second, double seconds) {
  return MakeChannelChange(TestMediaDir(), name, first, second, seconds);
}

// The demo media of the build (scripts/demo/30-videos.sh), or "" when it was not generated.
inline std::string DemoVideosDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/demo/videos";
  return std::filesystem::exists(dir + "/logo.mp4") ? dir : "";
}

}  // namespace kp::test
