// Feeds arbitrary bytes to the catalogue parser: it must refuse or accept, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/catalog/CatalogFile.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool isQuiet = (kp::Log::SetEcho(false), true);
  (void)isQuiet;
  kp::CatalogData catalog;
  std::string error;
  kp::ParseCatalog(std::string(reinterpret_cast<const char*>(data), size), "fuzz/catalog.json", catalog, error);
  return 0;
}
