// The settings tests' view of the tests' temporary folder (tests/harness/TempDir.h): its path as a
// std::filesystem::path, and whole-file reads and writes.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"

namespace kp::testing {

class TempDir {
 public:
  const std::filesystem::path& Path() const { return path; }
  std::string Str() const { return folder.Path(); }

 private:
  kp::test::TempDir folder;
  std::filesystem::path path{folder.Path()};
};

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace kp::testing
