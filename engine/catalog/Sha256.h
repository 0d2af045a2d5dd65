// SHA-256 for checking downloaded content bundles, through OpenSSL's digest interface (which uses
// the processor's SHA instructions where there are any: a bundle of hundreds of megabytes is
// hashed as fast as it arrives).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kp {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void Update(const void* data, size_t size);
  void Update(std::string_view text) { Update(text.data(), text.size()); }
  // The digest of everything given so far; the object starts afresh afterwards.
  std::array<uint8_t, 32> Finish();
  std::string FinishHex();

  static std::string Hex(const uint8_t* bytes, size_t size);
  // Hash of a whole text; of a whole file (false with error naming the file when it cannot be read).
  static std::string Of(std::string_view text);
  static bool OfFile(const std::string& path, std::string& hex, std::string& error);

 private:
  struct Context;  // the library's digest context
  std::unique_ptr<Context> context;
};

}  // namespace kp
