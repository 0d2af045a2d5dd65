// Feeds arbitrary archives to the bundle unpacker. Header checksums are fixed up first, or almost no
// mutation would get past them; each input unpacks into a fresh folder that is removed afterwards.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/catalog/Tar.h"
#include "engine/core/Log.h"

namespace {

// Walks the headers the way a reader would (each followed by its data, rounded up to 512 bytes) and
// writes a valid checksum into each.
void FixChecksums(std::string& archive) {
  size_t at = 0;
  while (at + 512 <= archive.size()) {
    char* header = archive.data() + at;
    unsigned sum = 0;
    for (int i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
    std::snprintf(header + 148, 8, "%06o", sum & 0777777);
    header[155] = ' ';
    unsigned long long size = 0;
    if (static_cast<unsigned char>(header[124]) & 0x80) {
      for (int i = 125; i < 136; ++i) size = (size << 8) | static_cast<unsigned char>(header[i]);
    } else {
      for (int i = 124; i < 136 && header[i] >= '0' && header[i] <= '7'; ++i) size = size * 8 + (header[i] - '0');
    }
    unsigned long long next = at + 512 + ((size + 511) / 512) * 512;
    if (next <= at || next > archive.size()) break;
    at = static_cast<size_t>(next);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path root = [] {
    kp::Log::SetEcho(false);
    auto dir = std::filesystem::temp_directory_path() / ("kiteplay-fuzz-tar-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  std::string archive(reinterpret_cast<const char*>(data), size);
  FixChecksums(archive);
  const auto file = root / "bundle.tar";
  const auto out = root / "out";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(archive.data(), static_cast<std::streamsize>(archive.size()));
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  std::filesystem::create_directories(out, ec);
  std::string error;
  kp::ExtractTar(file.string(), out.string(), error);
  std::filesystem::remove_all(out, ec);
  return 0;
}
