#include "tools/layers/OpenRaster.h"

#include <archive.h>
#include <archive_entry.h>
#include <expat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace kp::layers {

namespace {

struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct ParserFree {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

// Every entry of the zip by name.
bool ReadEntries(const std::string& path, std::map<std::string, std::vector<uint8_t>>& entries, std::string& error) {
  std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
  if (!a) {
    error = path + ": cannot be read (out of memory)";
    return false;
  }
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    error = path + ": not an OpenRaster file (" + (archive_error_string(a.get()) ? archive_error_string(a.get()) : "unreadable") + ")";
    return false;
  }
  constexpr int64_t kMaxEntry = int64_t{256} << 20;
  for (;;) {
    archive_entry* e = nullptr;
    const int status = archive_read_next_header(a.get(), &e);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) {
      error = path + ": broken zip (" + (archive_error_string(a.get()) ? archive_error_string(a.get()) : "unknown") + ")";
      return false;
    }
    const std::string name = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
    std::vector<uint8_t> data;
    char buffer[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
      if (n < 0) {
        error = path + ": entry '" + name + "' cannot be read";
        return false;
      }
      if (n == 0) break;
      if (static_cast<int64_t>(data.size()) + n > kMaxEntry) {
        error = path + ": entry '" + name + "' is larger than 256 MiB";
        return false;
      }
      data.insert(data.end(), buffer, buffer + n);
    }
    entries[name] = std::move(data);
  }
  return true;
}

struct StackReader {
  LayeredImage* image = nullptr;
  std::string error;
  std::vector<Layer> topFirst;
  bool sawImage = false;
};

bool ReadInt(const char* text, int& out) {
  if (!text) return false;
  std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

void OnStart(void* data, const XML_Char* element, const XML_Char** attributes) {
  auto& r = *static_cast<StackReader*>(data);
  if (!r.error.empty()) return;
  std::map<std::string, std::string> a;
  for (int i = 0; attributes[i]; i += 2) a[attributes[i]] = attributes[i + 1];
  const std::string tag = element;
  if (tag == "image") {
    r.sawImage = true;
    if (!ReadInt(a["w"].c_str(), r.image->width) || !ReadInt(a["h"].c_str(), r.image->height) ||
        r.image->width <= 0 || r.image->height <= 0)
      r.error = "stack.xml: the image needs a positive w and h";
  } else if (tag == "layer") {
    Layer layer;
    layer.name = a["name"];
    layer.source = a["src"];
    if (layer.source.empty()) {
      r.error = "stack.xml: layer '" + layer.name + "' has no src";
      return;
    }
    if ((a.count("x") && !ReadInt(a["x"].c_str(), layer.x)) || (a.count("y") && !ReadInt(a["y"].c_str(), layer.y))) {
      r.error = "stack.xml: layer '" + layer.name + "' has a bad x or y";
      return;
    }
    if (a.count("opacity")) {
      try {
        layer.opacity = std::stof(a["opacity"]);
      } catch (...) {
        r.error = "stack.xml: layer '" + layer.name + "' has a bad opacity";
        return;
      }
    }
    layer.isVisible = a["visibility"] != "hidden";
    r.topFirst.push_back(std::move(layer));
  }
}

bool PngSize(const std::vector<uint8_t>& png, int& width, int& height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin())) return false;
  auto be = [&](size_t at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  width = be(16);
  height = be(20);
  return width > 0 && height > 0;
}

}  // namespace

bool ReadOpenRaster(const std::string& path, LayeredImage& image, std::string& error) {
  std::map<std::string, std::vector<uint8_t>> entries;
  if (!ReadEntries(path, entries, error)) return false;
  auto stack = entries.find("stack.xml");
  if (stack == entries.end()) {
    error = path + ": not an OpenRaster file (no stack.xml)";
    return false;
  }
  image = {};
  StackReader reader;
  reader.image = &image;
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate("UTF-8"));
  if (!parser) {
    error = path + ": cannot be read (out of memory)";
    return false;
  }
  XML_SetUserData(parser.get(), &reader);
  XML_SetStartElementHandler(parser.get(), &OnStart);
  const auto& xml = stack->second;
  if (XML_Parse(parser.get(), reinterpret_cast<const char*>(xml.data()), static_cast<int>(xml.size()), 1) ==
      XML_STATUS_ERROR) {
    error = path + ": stack.xml line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
            XML_ErrorString(XML_GetErrorCode(parser.get()));
    return false;
  }
  if (reader.error.empty() && !reader.sawImage) reader.error = "stack.xml: no image element";
  if (!reader.error.empty()) {
    error = path + ": " + reader.error;
    return false;
  }
  for (auto it = reader.topFirst.rbegin(); it != reader.topFirst.rend(); ++it) {
    Layer layer = std::move(*it);
    auto png = entries.find(layer.source);
    if (png == entries.end()) {
      error = path + ": layer '" + layer.name + "': " + layer.source + " is missing";
      return false;
    }
    layer.png = std::move(png->second);
    if (!PngSize(layer.png, layer.width, layer.height)) {
      error = path + ": layer '" + layer.name + "': " + layer.source + " is not a PNG";
      return false;
    }
    image.layers.push_back(std::move(layer));
  }
  return true;
}

std::string LayerFileName(const Layer& layer) {
  std::string name;
  for (char c : layer.name)
    if (c != ' ' && c != '/' && c != '\\') name += c;
  if (name.empty() || name == "." || name == "..") name = "Layer";
  return name + ".png";
}

nlohmann::json MakeLayersPrefab(const LayeredImage& image, const std::string& rootName,
                                const std::string& spriteFolder, float pixelsPerUnit) {
  nlohmann::json children = nlohmann::json::array();
  int order = 0;
  for (const Layer& layer : image.layers) {
    const float cx = (layer.x + layer.width / 2.0f - image.width / 2.0f) / pixelsPerUnit;
    const float cy = (image.height / 2.0f - (layer.y + layer.height / 2.0f)) / pixelsPerUnit;
    char alpha[3];
    std::snprintf(alpha, sizeof alpha, "%02x", static_cast<int>(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255)));
    nlohmann::json renderer = {{"type", "SpriteRenderer"},
                               {"sprite", spriteFolder + LayerFileName(layer)},
                               {"sortingOrder", order++},
                               {"pixelsPerUnit", pixelsPerUnit},
                               {"color", std::string("#ffffff") + alpha}};
    nlohmann::json child = {{"name", layer.name},
                            {"transform", {{"position", {cx, cy, 0}}}},
                            {"components", nlohmann::json::array({renderer})}};
    if (!layer.isVisible) child["active"] = false;
    children.push_back(std::move(child));
  }
  return {{"name", rootName}, {"children", std::move(children)}};
}

}  // namespace kp::layers
