// Feeds arbitrary --script files to the input script parser: it must accept or refuse with a line
// number, never crash, and whatever it accepts keeps its times in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool isQuiet = (kp::Log::SetEcho(false), true);
  (void)isQuiet;
  kp::InputScript script;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (kp::InputScript::Parse(text, "fuzz/script.txt", script, error)) {
    for (size_t i = 1; i < script.commands.size(); ++i)
      if (script.commands[i].time < script.commands[i - 1].time) std::abort();  // times never go backwards
  } else if (error.rfind("fuzz/script.txt", 0) != 0) {
    std::abort();  // a refusal names the file
  }
  return 0;
}
