// Feeds arbitrary picture files to the picture decoder (header checks, then PNG or JPEG decoding and
// the conversion to the renderer's format), as a bundle's previews reach it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool isQuiet = (kp::Log::SetEcho(false), true);
  (void)isQuiet;
  const std::string file =
      kp::fuzz::WriteScratch("picture", "picture.png", {reinterpret_cast<const char*>(data), size});
  std::string error;
  auto decoded = kp::Texture::DecodeFile(file, error);
  if (!decoded) {
    if (error.find(file) == std::string::npos) std::abort();  // a refusal names the file
    return 0;
  }
  auto texture = kp::Texture::FromDecoded(*decoded);
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) std::abort();
  return 0;
}
