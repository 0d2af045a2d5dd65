/*
 * Finds a language's record and forms the URLs of its episodes. The member EpisodeUrl settles the
 * base address first and hands it to the free function of the same name, which only joins the
 * parts. Nothing is cached, so a URL follows the catalogue location in force at the call.
 */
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
  // Widened before the addition, because adding 1 to the largest int would overflow. Index 0 gives
  // number 1.
  std::string url(videoURL);
  url += std::to_string(static_cast<long long>(index) + 1);
  url += videoExtension;
  return url;
}

std::string ContentPrefs::StandInFor(const void* typeKey) const {
  return typeKey == TypeKey<Texture>() ? kPicturePlaceholder : "";
}

const LocalizedContentData* ContentPrefs::FindLanguage(std::string_view language) const {
  // The result points into contentDataList, so it holds only while that list is neither changed
  // nor destroyed.
  for (const LocalizedContentData& record : contentDataList)
    if (record.name == language) return &record;
  return nullptr;
}

std::string ContentPrefs::EpisodeUrl(const LocalizedContentData& record, int index) const {
  // A relative base is below the content location, so content and episodes move together.
  const ContentCatalog* catalog = ContentCatalog::Current();
  // With no current catalogue the base is used as the record has it.
  std::string base = catalog ? ResolveUrl(catalog->Location(), record.videoURL) : record.videoURL;
  // The qualifier is needed: inside the class the plain name finds the member, which hides the
  // free function.
  return app::EpisodeUrl(base, index, videoExtension);
}

void ContentPrefs::Register(Registry& r) {
  r.AddRecord<LocalizedContentData>("LocalizedContentData")
      .Field("name", &LocalizedContentData::name, "the language, as SetLanguage names it")
      .Field("previewImageList", &LocalizedContentData::previewImageList,
             "the episodes' preview pictures, in episode order")
      .Field("videoURL", &LocalizedContentData::videoURL,
             "the base of the episode URLs; the episode number and extension follow")
      .Field("videosCount", &LocalizedContentData::videosCount,
             "how many episodes have a video; later ones show locked")
      .Field("selectionButtonSprites", &LocalizedContentData::selectionButtonSprites,
             "the language button's pictures: 0 when current, 1 otherwise");
  r.Add<ContentPrefs, DataAsset>("ContentPrefs")
      .Field("videoExtension", &ContentPrefs::videoExtension, "appended to each episode URL (such as .mp4)")
      .Field("contentDataList", &ContentPrefs::contentDataList, "one record per language");
}

}  // namespace kp::app
