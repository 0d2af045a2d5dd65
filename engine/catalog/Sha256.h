// SHA-256 for checking downloaded content bundles. Uses the processor's SHA instructions when it
// has them (a bundle of hundreds of megabytes is hashed as fast as it arrives), else portable code.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kp {

class Sha256 {
 public:
  enum class Implementation { Best, Portable };
  explicit Sha256(Implementation implementation = Implementation::Best);

  void Update(const void* data, size_t size);
  void Update(std::string_view text) { Update(text.data(), text.size()); }
  // The digest of everything given so far; the object starts afresh afterwards.
  std::array<uint8_t, 32> Finish();
  std::string FinishHex();

  // Whether Implementation::Best uses the processor's SHA instructions on this machine.
  static bool IsAccelerated();
  static std::string Hex(const uint8_t* bytes, size_t size);
  // Hash of a whole text; of a whole file (false with error naming the file when it cannot be read).
  static std::string Of(std::string_view text);
  static bool OfFile(const std::string& path, std::string& hex, std::string& error);

 private:
  void Reset();
  void Compress(const uint8_t* blocks, size_t count);
  uint32_t state[8];
  uint8_t buffer[64];
  size_t bufferLength = 0;
  uint64_t totalLength = 0;
  bool isAccelerated;
};

namespace detail {
void Sha256CompressPortable(uint32_t state[8], const uint8_t* blocks, size_t count);
void Sha256CompressNi(uint32_t state[8], const uint8_t* blocks, size_t count);
bool Sha256HasNi();
}  // namespace detail

}  // namespace kp
