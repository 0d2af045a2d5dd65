// Reads OpenRaster layered pictures (.ora: a zip with stack.xml and one PNG per layer, as GIMP and
// Krita write them) and turns one into the imported hierarchy: a root with one sprite child per layer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kp::layers {

struct Layer {
  std::string name;
  std::string source;    // the PNG's entry in the archive (layers may share one)
  std::string fileName;  // its picture's file name, unique in the image (see LayerFileName)
  int x = 0, y = 0;      // top left on the canvas, pixels from the top left
  int width = 0, height = 0;
  float opacity = 1;
  bool isVisible = true;
  std::shared_ptr<const std::vector<uint8_t>> png;  // shared by the layers of one source
};

// What reading an .ora may take: a small file can hold entries that unpack to gigabytes. Only
// stack.xml and the entries its layers name are read.
struct ReadLimits {
  int64_t stackXmlBytes = int64_t{16} << 20;
  int64_t entryBytes = int64_t{256} << 20;
  int64_t totalBytes = int64_t{512} << 20;  // every entry read, together
};

struct LayeredImage {
  int width = 0, height = 0;
  std::vector<Layer> layers;  // bottom first (stack.xml lists the top first)
};

// False with error naming the file and what is wrong (not a zip, no stack.xml, a layer whose PNG is
// missing or unreadable, bad numbers, more than the limits above). Nested stacks are flattened in
// drawing order. Each layer gets its fileName.
bool ReadOpenRaster(const std::string& path, LayeredImage& image, std::string& error, const ReadLimits& limits = {});

// A layer's picture file name: the layer's name without spaces, ".png" ("Big Tree" -> "BigTree.png").
std::string LayerFileName(const Layer& layer);
// Gives every layer its fileName: LayerFileName, numbered from the second layer whose name comes
// out the same ("BigTree.png", "BigTree-2.png"), ignoring case, as some file systems do.
void NameLayerFiles(LayeredImage& image);

// The imported hierarchy as a prefab file's text (indented one space a level, a newline at the end): a root named
// rootName at the origin with one child per layer, bottom first, each named like its layer, placed at the layer's
// centre (the canvas centre is the origin, y up, pixelsPerUnit pixels a unit), with a sprite renderer showing
// spriteFolder + its fileName, the layer's stacking index as sorting order and its opacity as alpha;
// hidden layers are inactive.
std::string MakeLayersPrefab(const LayeredImage& image, const std::string& rootName, const std::string& spriteFolder,
                             float pixelsPerUnit = 100);

}  // namespace kp::layers
