#include "app/home/ContentPrefs.h"

#include "engine/catalog/ContentCatalog.h"
#include "engine/catalog/ContentLocation.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

std::string EpisodeUrl(std::string_view videoURL, int index, std::string_view videoExtension) {
  if (index < 0) {
    Log::Error("Episode URL: index " + std::to_string(index) + " is negative (base '" + std::string(videoURL) + "')");
    return {};
  }
  std::string url(videoURL);
  url += std::to_string(static_cast<long long>(index) + 1);
  url += videoExtension;
  return url;
}

std::string ContentPrefs::StandInFor(const void* typeKey) const {
  return typeKey == TypeKey<Texture>() ? kPicturePlaceholder : "";
}

const LocalizedContentData* ContentPrefs::FindLanguage(std::string_view language) const {
  for (const LocalizedContentData& record : contentDataList)
    if (record.name == language) return &record;
  return nullptr;
}

std::string ContentPrefs::EpisodeUrl(const LocalizedContentData& record, int index) const {
  // A relative base is below the content location, so content and episodes move together.
  const ContentCatalog* catalog = ContentCatalog::Current();
  std::string base = catalog ? ResolveUrl(catalog->Location(), record.videoURL) : record.videoURL;
  return app::EpisodeUrl(base, index, videoExtension);
}

void ContentPrefs::Register(Registry& r) {
  r.AddRecord<LocalizedContentData>("LocalizedContentData")
      .Field("name", &LocalizedContentData::name)
      .Field("previewImageList", &LocalizedContentData::previewImageList)
      .Field("videoURL", &LocalizedContentData::videoURL)
      .Field("videosCount", &LocalizedContentData::videosCount)
      .Field("selectionButtonSprites", &LocalizedContentData::selectionButtonSprites);
  r.Add<ContentPrefs, DataAsset>("ContentPrefs")
      .Field("videoExtension", &ContentPrefs::videoExtension)
      .Field("contentDataList", &ContentPrefs::contentDataList);
}

}  // namespace kp::app
