// The episode catalogue: one record per language with its preview pictures, the base of its episode
// URLs and how many episodes have a video; and the rule that forms an episode's URL.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

namespace kp {
class Registry;
}

namespace kp::app {

// One language of the catalogue.
struct LocalizedContentData {
  // Fields: name (the language name, matched exactly), previewImageList (one picture per episode,
  // in order), videoURL (base of the episode URLs), videosCount (episodes from the first that have a
  // video), selectionButtonSprites (element 0: the language is current; element 1: it is not).
  using IsRecord = void;
  std::string name;
  std::vector<Ref<Texture>> previewImageList;
  std::string videoURL;
  int32_t videosCount = 0;
  std::vector<Ref<Texture>> selectionButtonSprites;
};

class ContentPrefs : public DataAsset {
 public:
  // Fields: videoExtension (appended to every episode URL), contentDataList (one record per
  // language; the first of several with one name is used). Read-only at run time.
  std::string videoExtension = ".mp4";
  std::vector<LocalizedContentData> contentDataList;

  // A preview (or button picture) of downloaded content that cannot be read is shown as this
  // calm card picture, and the file is logged; the rest of the catalogue stays.
  static constexpr const char* kPicturePlaceholder = "ui/preview-placeholder.png";
  std::string StandInFor(const void* typeKey) const override;

  // The first record whose name equals language exactly, or null.
  const LocalizedContentData* FindLanguage(std::string_view language) const;
  // The URL of the episode at 0-based position index of record: videoURL, index + 1, videoExtension;
  // a relative videoURL is taken from the content catalogue's location (ResolveUrl).
  std::string EpisodeUrl(const LocalizedContentData& record, int index) const;

  static void Register(Registry& r);
};

// The episode URL rule on its own: base, then the decimal episode number (index + 1), then the
// extension, nothing inserted. A negative index gives an empty URL and logs an error.
std::string EpisodeUrl(std::string_view videoURL, int index, std::string_view videoExtension);

}  // namespace kp::app
