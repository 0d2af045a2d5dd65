// Feeds arbitrary sound files to the clip decoder (FFmpeg probing, decoding and conversion to the
// mixer's format). The first byte picks the file's extension, which steers FFmpeg's probing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" {
#include <libavutil/log.h>
}

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // FFmpeg's own lines about damaged data would fill the log many times over.
  static const bool isQuiet = (kp::Log::SetEcho(false), av_log_set_level(AV_LOG_QUIET), true);
  (void)isQuiet;
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".wav", ".ogg", ".mp3", ".bin"};
  const std::string file = kp::fuzz::WriteScratch("audio", std::string("clip") + kExtensions[data[0] % 4],
                                                  {reinterpret_cast<const char*>(data) + 1, size - 1});
  std::string error;
  auto clip = kp::AudioClip::Load(file, error);
  if (!clip && error.find(file) == std::string::npos) std::abort();  // a refusal names the file
  return 0;
}
