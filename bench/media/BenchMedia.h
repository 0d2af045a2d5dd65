// Bench support: test media made with Debian's ffmpeg command on first use (nothing is committed).
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kp::bench {

inline std::string BenchMediaDir() {
  std::string dir = std::string(KP_BINARY_DIR) + "/bench-media";
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs a shell command; true when it exited with 0.
inline bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

using Clock = std::chrono::steady_clock;
inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds `ffmpeg -i FILE OUTPUT_OPTIONS -f null -` takes (it decodes with its own threads and drops
// the pictures), or -1 when it fails.
inline double FfmpegSeconds(const std::string& file, const std::string& outputOptions = "") {
  auto start = Clock::now();
  if (!Run("ffmpeg -hide_banner -loglevel error -i " + file + " " + outputOptions + " -f null - ")) return -1;
  return SecondsSince(start);
}

// A 1080p30 H.264 file (testsrc2: moving colour pattern), 10 s = 300 pictures, with AAC audio.
inline std::string Make1080p30() {
  std::string file = BenchMediaDir() + "/1080p30.mp4";
  if (!std::filesystem::exists(file))
    Run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=10 "
        "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=10 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -g 60 -c:a aac -b:a 128k -shortest -movflags +faststart " +
        file + ".tmp.mp4 && mv " + file + ".tmp.mp4 " + file);
  return file;
}

// A 720p30 episode-like file with audio, 12 s.
inline std::string Make720p30() {
  std::string file = BenchMediaDir() + "/720p30.mp4";
  if (!std::filesystem::exists(file))
    Run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1280x720:r=30:d=12 "
        "-f lavfi -i sine=frequency=550:sample_rate=48000:duration=12 -c:v libx264 -preset veryfast "
        "-pix_fmt yuv420p -g 60 -c:a aac -b:a 128k -shortest -movflags +faststart " +
        file + ".tmp.mp4 && mv " + file + ".tmp.mp4 " + file);
  return file;
}

}  // namespace kp::bench
