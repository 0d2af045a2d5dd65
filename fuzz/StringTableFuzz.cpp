// Feeds arbitrary string and picture tables (DataAsset files) to the asset store, then asks each
// table that loads for every key it holds in several languages, as localized labels and images do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/AssetStore.h"
#include "engine/l10n/LocalizedTables.h"
#include "fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kp::fuzz::FuzzEngine fixture("string-table");
  kp::Engine& engine = fixture.GetEngine();
  const std::string file = fixture.Write("table.json", {reinterpret_cast<const char*>(data), size});
  std::string error;
  kp::Asset* asset = engine.Assets().Load(file, nullptr, error);
  static const char* const kLanguages[] = {"English", "Russian", "", "Klingon"};
  if (auto* strings = dynamic_cast<kp::StringTable*>(asset)) {
    for (const auto& [key, languages] : strings->texts.byKey)
      for (const char* language : kLanguages) {
        strings->Text(key, language);
        strings->Find(key, language);
      }
    strings->Text("missing key", "English");
  } else if (auto* pictures = dynamic_cast<kp::PictureTable*>(asset)) {
    for (const auto& [key, languages] : pictures->pictures.byKey)
      for (const char* language : kLanguages) {
        pictures->Picture(key, language);
        pictures->Find(key, language);
      }
    pictures->Picture("missing key", "English");
  }
  engine.Assets().Release(file);
  return 0;
}
