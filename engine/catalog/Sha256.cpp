/*
 * Wraps OpenSSL's digest context as a running hash: the constructor starts it, Update feeds it,
 * and Finish closes it and starts the next one, so one object can hash several inputs in turn. Of
 * and OfFile run that cycle once over a text or a file.
 */
#include "engine/catalog/Sha256.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kp {

struct Sha256::Context {
  struct Deleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
  };
  std::unique_ptr<EVP_MD_CTX, Deleter> digest{EVP_MD_CTX_new()};
  void Begin() {
    // Only fails when memory runs out; a digest that silently hashed nothing would pass bad bundles.
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
  }
};

Sha256::Sha256() : context(std::make_unique<Context>()) { context->Begin(); }
Sha256::~Sha256() = default;
// A moved-from object holds no context, so it may only be destroyed or assigned to.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(const void* data, size_t size) {
  if (size > 0) EVP_DigestUpdate(context->digest.get(), data, size);
}

std::array<uint8_t, 32> Sha256::Finish() {
  std::array<uint8_t, 32> out{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(context->digest.get(), out.data(), &length);
  // After the final step OpenSSL accepts no more data until the context is initialised again.
  context->Begin();
  return out;
}

std::string Sha256::FinishHex() {
  auto digest = Finish();
  return Hex(digest.data(), digest.size());
}

std::string Sha256::Hex(const uint8_t* bytes, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string Sha256::Of(std::string_view text) {
  Sha256 sha;
  sha.Update(text);
  return sha.FinishHex();
}

bool Sha256::OfFile(const std::string& path, std::string& hex, std::string& error) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  Sha256 sha;
  std::vector<char> chunk(1 << 20);
  size_t n = 0;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) sha.Update(chunk.data(), n);
  // fread gives 0 both at the end and on an error; without this test a half-read file would yield
  // a plausible hash.
  if (std::ferror(file.get())) {
    error = path + ": cannot be read";
    return false;
  }
  hex = sha.FinishHex();
  return true;
}

}  // namespace kp
