/*
 * Reads an .ora archive in two passes, first for stack.xml and then for the pictures its layers
 * name, with both passes drawing on one byte budget. Expat hands each start tag to OnStart, which
 * gathers the layers top first in a StackReader. ReadOpenRaster then reverses them, attaches the
 * PNG bytes, takes each size from the PNG header and gives out file names; no pixels are decoded.
 * MakeLayersPrefab is a separate step that computes positions from those sizes and writes the
 * hierarchy as JSON.
 */
#include "tools/layers/OpenRaster.h"

#include "engine/render/PictureHeader.h"

#include <archive.h>
#include <archive_entry.h>
#include <expat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

namespace kp::layers {

namespace {

// Lets a unique_ptr own the reader, so the early returns of ReadEntries also close the file.
struct ArchiveFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct ParserFree {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

// Whole mebibytes are shortened, other counts are given exactly: 268435456 gives "256 MiB", 1000
// gives "1000 bytes".
std::string Size(int64_t bytes) {
  return bytes % (1 << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

// libarchive may have no text for a failure and returns null then, which must not reach
// std::string.
std::string ArchiveError(archive* a, const char* otherwise) {
  return archive_error_string(a) ? archive_error_string(a) : otherwise;
}

// The entries of the zip that `wanted` names, by name, each at most `maxEntry` bytes and all that is
// read (over every call) at most what `budget` has left of `total`; the other entries are passed over
// unread.
bool ReadEntries(const std::string& path, const std::set<std::string>& wanted, int64_t maxEntry, int64_t total,
                 int64_t& budget, std::map<std::string, std::vector<uint8_t>>& entries, std::string& error) {
  std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
  if (!a) {
    error = path + ": cannot be read (out of memory)";
    return false;
  }
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    error = path + ": not an OpenRaster file (" + ArchiveError(a.get(), "unreadable") + ")";
    return false;
  }
  for (;;) {
    archive_entry* e = nullptr;
    // Any status but OK and EOF ends the read, so an entry that libarchive merely warns about also
    // counts as a broken zip.
    const int status = archive_read_next_header(a.get(), &e);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) {
      error = path + ": broken zip (" + ArchiveError(a.get(), "unknown") + ")";
      return false;
    }
    // An entry without a name becomes "", which is never wanted: the first pass asks for stack.xml
    // and OnStart refuses a layer with an empty src.
    const std::string name = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
    if (!wanted.count(name)) continue;
    std::vector<uint8_t> data;
    char buffer[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), buffer, sizeof buffer);
      if (n < 0) {
        error = path + ": entry '" + name + "' cannot be read (" + ArchiveError(a.get(), "unknown") + ")";
        return false;
      }
      if (n == 0) break;
      // Counts the unpacked bytes as they arrive, before they are stored, so a small entry that
      // unpacks to a huge one is stopped at most one buffer past the limit, whatever size the zip
      // declares.
      if (static_cast<int64_t>(data.size()) + n > maxEntry) {
        error = path + ": entry '" + name + "' is larger than " + Size(maxEntry);
        return false;
      }
      // The budget carries over between calls: with a total of 512 MiB, a stack.xml of 1 MiB
      // leaves 511 MiB for the pictures. The message gives the total, not what was left.
      if (n > budget) {
        error = path + ": the entries its layers use come to more than " + Size(total);
        return false;
      }
      budget -= n;
      data.insert(data.end(), buffer, buffer + n);
    }
    // When a zip holds a name twice, the later entry wins, though both have used up budget.
    entries[name] = std::move(data);
  }
  return true;
}

// What OnStart keeps between tags, reached through expat's user data pointer. The image is
// borrowed from the caller, and the first error is the one that stays.
struct StackReader {
  LayeredImage* image = nullptr;
  std::string error;
  std::vector<Layer> topFirst;
  bool sawImage = false;
};

// The whole text must be a number: "12" and "-3" pass, while "", "12px", "+5", " 5" and values too
// large for an int fail. On failure out may already have changed, as "12px" stores 12.
bool ReadInt(const char* text, int& out) {
  if (!text) return false;
  std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Nesting is not tracked, so layers of inner stacks land in the same list in document order. After
// an error the remaining tags are ignored, since the parser itself runs on.
void OnStart(void* data, const XML_Char* element, const XML_Char** attributes) {
  auto& r = *static_cast<StackReader*>(data);
  if (!r.error.empty()) return;
  std::map<std::string, std::string> a;
  // Expat passes names and values alternately, ended by a null name.
  for (int i = 0; attributes[i]; i += 2) a[attributes[i]] = attributes[i + 1];
  const std::string tag = element;
  if (tag == "image") {
    r.sawImage = true;
    // A missing attribute reads as an empty string, which ReadInt refuses, so absent and malformed
    // sizes share one error.
    if (!ReadInt(a["w"].c_str(), r.image->width) || !ReadInt(a["h"].c_str(), r.image->height) || r.image->width <= 0 ||
        r.image->height <= 0)
      r.error = "stack.xml: the image needs a positive w and h";
  } else if (tag == "layer") {
    Layer layer;
    layer.name = a["name"];
    layer.source = a["src"];
    if (layer.source.empty()) {
      r.error = "stack.xml: layer '" + layer.name + "' has no src";
      return;
    }
    // Both offsets are optional and stay 0 when absent. Negative ones are accepted, for layers
    // that begin left of or above the canvas.
    if ((a.count("x") && !ReadInt(a["x"].c_str(), layer.x)) || (a.count("y") && !ReadInt(a["y"].c_str(), layer.y))) {
      r.error = "stack.xml: layer '" + layer.name + "' has a bad x or y";
      return;
    }
    if (a.count("opacity")) {
      try {
        // stof throws on text that is no number or is out of range; turning that into NaN lets one
        // check below also catch a literal "nan", which clamp would let through.
        layer.opacity = std::stof(a["opacity"]);
      } catch (...) {
        layer.opacity = NAN;
      }
      if (std::isnan(layer.opacity)) {
        r.error = "stack.xml: layer '" + layer.name + "' has a bad opacity";
        return;
      }
      layer.opacity = std::clamp(layer.opacity, 0.0f, 1.0f);
    }
    layer.isVisible = a["visibility"] != "hidden";
    r.topFirst.push_back(std::move(layer));
  }
}

// A PNG has an 8-byte signature, then 4 bytes of chunk length and 4 of chunk type, so the width
// starts at byte 16 and the height at byte 20, both big-endian. That is why 24 bytes are enough:
// 00 00 01 2c reads as 300.
bool PngSize(const std::vector<uint8_t>& png, int& width, int& height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < 24 || !std::equal(kSignature, kSignature + 8, png.begin())) return false;
  auto be = [&](size_t at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  width = be(16);
  height = be(20);
  return width > 0 && height > 0;
}

}  // namespace

bool ReadOpenRaster(const std::string& path, LayeredImage& image, std::string& error, const ReadLimits& limits) {
  int64_t budget = limits.totalBytes;
  std::map<std::string, std::vector<uint8_t>> entries;
  if (!ReadEntries(path, {"stack.xml"}, limits.stackXmlBytes, limits.totalBytes, budget, entries, error)) return false;
  auto stack = entries.find("stack.xml");
  if (stack == entries.end()) {
    error = path + ": not an OpenRaster file (no stack.xml)";
    return false;
  }
  // Drops what the caller's image held before. A failure after this point can leave it partly
  // filled, so it is only to be used when the result is true.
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
  // The final 1 tells expat that this is the whole document, so an unclosed element is an error
  // too.
  if (XML_Parse(parser.get(), reinterpret_cast<const char*>(xml.data()), static_cast<int>(xml.size()), 1) ==
      XML_STATUS_ERROR) {
    error = path + ": stack.xml line " + std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
            XML_ErrorString(XML_GetErrorCode(parser.get()));
    return false;
  }
  // OnStart can only record an error, not return one, so it is looked at once parsing has ended.
  // Malformed XML is reported ahead of it.
  if (reader.error.empty() && !reader.sawImage) reader.error = "stack.xml: no image element";
  if (!reader.error.empty()) {
    error = path + ": " + reader.error;
    return false;
  }
  // Only the entries the layers name are read; layers naming one entry share it.
  std::set<std::string> sources;
  for (const Layer& layer : reader.topFirst) sources.insert(layer.source);
  entries.clear();
  if (!ReadEntries(path, sources, limits.entryBytes, limits.totalBytes, budget, entries, error)) return false;
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> pictures;
  for (auto& [name, data] : entries) pictures[name] = std::make_shared<const std::vector<uint8_t>>(std::move(data));
  // Walks the list backwards to get the bottom layer first: Front, Back in stack.xml becomes Back,
  // Front.
  for (auto it = reader.topFirst.rbegin(); it != reader.topFirst.rend(); ++it) {
    Layer layer = std::move(*it);
    auto png = pictures.find(layer.source);
    if (png == pictures.end()) {
      error = path + ": layer '" + layer.name + "': " + layer.source + " is missing";
      return false;
    }
    layer.png = png->second;
    // Width and height come from the picture itself; OnStart reads none for a layer.
    if (!PngSize(*layer.png, layer.width, layer.height)) {
      error = path + ": layer '" + layer.name + "': " + layer.source + " is not a PNG";
      return false;
    }
    // The engine refuses such a picture when it loads it: say so now, not in the scene.
    PictureHeader header{PictureKind::Png, layer.width, layer.height};
    if (std::string why; !CheckPictureSize(header, why)) {
      error = path + ": layer '" + layer.name + "': " + layer.source + ": " + why;
      return false;
    }
    image.layers.push_back(std::move(layer));
  }
  NameLayerFiles(image);
  return true;
}

// Path separators are dropped as well as spaces, so a layer name cannot lead into another folder:
// "a/b" gives "ab.png". Names that end up empty, "." or ".." become "Layer.png".
std::string LayerFileName(const Layer& layer) {
  std::string name;
  for (char c : layer.name)
    if (c != ' ' && c != '/' && c != '\\') name += c;
  if (name.empty() || name == "." || name == "..") name = "Layer";
  return name + ".png";
}

void NameLayerFiles(LayeredImage& image) {
  std::set<std::string> taken;  // lower case
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (Layer& layer : image.layers) {
    const std::string base = LayerFileName(layer);
    // Cuts off the ".png" that LayerFileName always appends.
    const std::string stem = base.substr(0, base.size() - 4);
    std::string name = base;
    // Numbered names are checked against the taken ones too: layers A, A-2, A give A.png, A-2.png
    // and A-3.png. Lower case serves the comparison only, so Tree and tree give Tree.png and
    // tree-2.png.
    for (int n = 2; taken.count(lower(name)); ++n) name = stem + "-" + std::to_string(n) + ".png";
    taken.insert(lower(name));
    layer.fileName = name;
  }
}

std::string MakeLayersPrefab(const LayeredImage& image, const std::string& rootName, const std::string& spriteFolder,
                             float pixelsPerUnit) {
  nlohmann::json children = nlohmann::json::array();
  int order = 0;
  for (const Layer& layer : image.layers) {
    // Moves from the top left corner with y down to the centre with y up. On a 200x100 canvas at
    // 100 pixels a unit, a 40x20 layer at (10, 20) gets x = (10 + 20 - 100) / 100 = -0.7 and y =
    // (50 - 30) / 100 = 0.2.
    const float cx = (layer.x + layer.width / 2.0f - image.width / 2.0f) / pixelsPerUnit;
    const float cy = (image.height / 2.0f - (layer.y + layer.height / 2.0f)) / pixelsPerUnit;
    char alpha[3];
    // The clamp keeps the number within 0 to 255, so two digits and the end mark fit the buffer.
    // An opacity of 0.5 rounds to 128, "80".
    std::snprintf(alpha, sizeof alpha, "%02x",
                  static_cast<int>(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255)));
    nlohmann::json renderer = {
        {"type", "SpriteRenderer"},
        {"sprite", spriteFolder + (layer.fileName.empty() ? LayerFileName(layer) : layer.fileName)},
        {"sortingOrder", order++},
        {"pixelsPerUnit", pixelsPerUnit},
        {"color", std::string("#ffffff") + alpha}};
    nlohmann::json child = {{"name", layer.name},
                            {"transform", {{"position", {cx, cy, 0}}}},
                            {"components", nlohmann::json::array({renderer})}};
    if (!layer.isVisible) child["active"] = false;
    children.push_back(std::move(child));
  }
  const nlohmann::json prefab = {{"name", rootName}, {"children", std::move(children)}};
  // With the replace handler, a name that is not valid UTF-8 gets replacement characters instead
  // of making dump throw.
  return prefab.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace kp::layers
