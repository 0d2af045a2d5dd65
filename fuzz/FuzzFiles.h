// Scratch files for the harnesses that need no engine: an input becomes a file in a folder of the
// process, as the app would read it from disk.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kp::fuzz {

// Writes bytes to a scratch file of the process (for harnesses that need no engine).
inline std::string WriteScratch(const std::string& harness, const std::string& name, std::string_view bytes) {
  static const std::filesystem::path root = [&] {
    auto dir = std::filesystem::temp_directory_path() / ("kiteplay-fuzz-" + harness + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  const auto file = root / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

}  // namespace kp::fuzz
