// kiteplay-pack SOURCE_DIR OUT_DIR: packs content sources (SOURCE_DIR/content.json) into bundles
// and a catalog.json that a content location serves.
#include <iostream>

#include "tools/packer/Packer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kiteplay-pack SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  kp::CatalogData catalog;
  std::string error;
  if (!kp::PackContent(argv[1], argv[2], catalog, error)) {
    std::cerr << "kiteplay-pack: " << error << "\n";
    return 1;
  }
  long long bytes = 0;
  for (const auto& [name, bundle] : catalog.bundles) bytes += bundle.size;
  std::cout << "kiteplay-pack: " << catalog.bundles.size() << " bundles (" << bytes << " bytes) and "
            << catalog.keys.size() << " keys in " << argv[2] << "\n";
  return 0;
}
