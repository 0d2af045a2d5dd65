// kiteplay-layers FILE.ora OUT.prefab.json: writes an OpenRaster picture's imported hierarchy as a
// prefab, with each layer's picture beside it in OUT/<layer name without spaces>.png (numbered when two
// layers' names come out the same), so a designer can start a scene from the artwork.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/layers/OpenRaster.h"

namespace fs = std::filesystem;

namespace {

// The pictures' folder as scenes name it: relative to the nearest enclosing folder called "assets",
// else to the prefab's own folder.
std::string SpriteFolder(const fs::path& pictures) {
  const fs::path full = fs::weakly_canonical(pictures);
  for (fs::path up = full.parent_path(); !up.empty() && up != up.root_path(); up = up.parent_path())
    if (up.filename() == "assets") return fs::relative(full, up).generic_string() + "/";
  return pictures.filename().generic_string() + "/";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kiteplay-layers FILE.ora OUT.prefab.json\n");
    return 2;
  }
  const std::string input = argv[1];
  const fs::path output = argv[2];
  kp::layers::LayeredImage image;
  std::string error;
  if (!kp::layers::ReadOpenRaster(input, image, error)) {
    std::fprintf(stderr, "kiteplay-layers: %s\n", error.c_str());
    return 1;
  }
  std::string stem = output.filename().string();
  if (const size_t dot = stem.find('.'); dot != std::string::npos && dot > 0) stem = stem.substr(0, dot);
  const fs::path pictures = output.parent_path() / stem;
  std::error_code ec;
  fs::create_directories(pictures, ec);
  if (ec) {
    std::fprintf(stderr, "kiteplay-layers: %s: cannot be made (%s)\n", pictures.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& layer : image.layers) {
    const fs::path file = pictures / layer.fileName;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(layer.png->data()), static_cast<std::streamsize>(layer.png->size()));
    if (!out) {
      std::fprintf(stderr, "kiteplay-layers: %s: cannot be written\n", file.string().c_str());
      return 1;
    }
  }
  std::string rootName = fs::path(input).stem().string();
  const auto prefab = kp::layers::MakeLayersPrefab(image, rootName, SpriteFolder(pictures));
  std::ofstream out(output, std::ios::binary);
  out << prefab;
  if (!out) {
    std::fprintf(stderr, "kiteplay-layers: %s: cannot be written\n", output.string().c_str());
    return 1;
  }
  std::printf("kiteplay-layers: %zu layers into %s\n", image.layers.size(), output.string().c_str());
  return 0;
}
