// Feeds arbitrary OpenRaster files to the layers tool's reader and prefab maker. The first byte picks
// what the rest is: a whole .ora (a zip), or a stack.xml packed into a zip with two small layer
// pictures, so that mutations of the XML are not lost to the zip's checksums.
#include <archive.h>
#include <archive_entry.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/FuzzFiles.h"
#include "tools/layers/OpenRaster.h"

namespace {

struct WriterFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

// A zip of stack.xml and two PNG headers ("a.png", "data/b.png"), stored uncompressed.
std::string PackStack(std::string_view xml, const std::string& path) {
  std::unique_ptr<archive, WriterFree> a(archive_write_new());
  archive_write_set_format_zip(a.get());
  archive_write_set_options(a.get(), "zip:compression=store");
  if (archive_write_open_filename(a.get(), path.c_str()) != ARCHIVE_OK) return path;
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x08\x08\x06\0\0\0", 29);
  const std::pair<std::string, std::string_view> entries[] = {{"stack.xml", xml}, {"a.png", png}, {"data/b.png", png}};
  for (const auto& [name, bytes] : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    if (archive_write_header(a.get(), entry) == ARCHIVE_OK) archive_write_data(a.get(), bytes.data(), bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(a.get());
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string file = data[0] % 2 == 0 ? kp::fuzz::WriteScratch("openraster", "image.ora", rest)
                                            : PackStack(rest, kp::fuzz::WriteScratch("openraster", "image.ora", ""));
  kp::layers::LayeredImage image;
  std::string error;
  kp::layers::ReadLimits limits;
  limits.totalBytes = 64 << 20;  // the limits hold whatever they are; small ones keep the runs fast
  limits.entryBytes = 32 << 20;
  if (!kp::layers::ReadOpenRaster(file, image, error, limits)) {
    if (error.find(file) == std::string::npos) std::abort();  // a refusal names the file
    return 0;
  }
  for (const auto& layer : image.layers)
    if (layer.fileName.empty() || !layer.png) std::abort();
  if (kp::layers::MakeLayersPrefab(image, "Image", "art/Image/").empty()) std::abort();
  return 0;
}
