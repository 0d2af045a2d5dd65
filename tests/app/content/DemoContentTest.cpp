// The demo content that setup packs (scripts/demo/40-content.sh): its "Settings" key loads the
// episode catalogue as the home folder's ContentPrefs, with every preview picture, and its episode
// URLs name the demo videos of this build, one for every episode that has a video.
#include <filesystem>

#include "app/home/ContentPrefs.h"
#include "app/home/HomeTypes.h"
#include "engine/catalog/AssetReference.h"
#include "engine/catalog/ContentLocation.h"
#include "tests/support/ContentTestSupport.h"

namespace kp::test {
namespace {

TEST_F(ManagerTest, TheDemoContentUpdatesAndItsSettingsKeyIsTheEpisodeCatalogue) {
  const std::string demo = std::string(KP_BINARY_DIR) + "/demo/content";
  if (!std::filesystem::exists(demo + "/catalog.json"))
    GTEST_SKIP() << "no packed demo content in " << demo << " (scripts/make-demo-content makes it)";
  Boot("");  // the default location: the packed demo content
  EXPECT_EQ(ContentCatalog::Current()->Location(), DefaultContentLocation());
  app::RegisterHomeTypes(Registry::Get());
  AddManager();
  Update();
  EXPECT_EQ(events, (std::vector<std::string>{"started", "completed"}));

  AssetReferenceT<app::ContentPrefs> reference("Settings");
  AssetHandle<app::ContentPrefs> load = reference.LoadAssetAsync();
  ASSERT_TRUE(StepUntil(*h, [&] { return load.IsDone(); }));
  ASSERT_EQ(load.Status(), AsyncOperationStatus::Succeeded) << load.Exception()->Describe();
  app::ContentPrefs* prefs = load.Result();
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->videoExtension, ".mp4");
  const app::LocalizedContentData* english = prefs->FindLanguage("English");
  ASSERT_TRUE(english);
  EXPECT_GT(english->videosCount, 0);
  EXPECT_GT(static_cast<int>(english->previewImageList.size()), english->videosCount)
      << "some episodes listed without video";
  for (const auto& picture : english->previewImageList) EXPECT_TRUE(picture) << "every preview loads from its bundle";
  ASSERT_EQ(english->selectionButtonSprites.size(), 2u);
  std::string first = prefs->EpisodeUrl(*english, 0);
  EXPECT_EQ(first.rfind("file://", 0), 0u) << first;
  EXPECT_NE(first.find("/demo/videos/English/1.mp4"), std::string::npos) << first;

  // What the home screen is built for: English lists 10 and plays 6, Russian lists and plays 8; the
  // cards' pictures are 880 x 660 and the language pictures 180 round, and every episode that can be
  // chosen has its video file.
  struct Expected {
    const char* language;
    size_t listed;
    int videos;
  };
  for (Expected expected : {Expected{"English", 10, 6}, Expected{"Russian", 8, 8}}) {
    SCOPED_TRACE(expected.language);
    const app::LocalizedContentData* record = prefs->FindLanguage(expected.language);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->previewImageList.size(), expected.listed);
    EXPECT_EQ(record->videosCount, expected.videos);
    for (const auto& picture : record->previewImageList) {
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->Width(), 880);
      EXPECT_EQ(picture->Height(), 660);
    }
    for (const auto& picture : record->selectionButtonSprites) {
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->Width(), 180);
      EXPECT_EQ(picture->Height(), 180);
    }
    for (int i = 0; i < record->videosCount; ++i) {
      std::string video = std::string("/demo/videos/") + expected.language + "/" + std::to_string(i + 1) + ".mp4";
      std::string url = prefs->EpisodeUrl(*record, i);
      EXPECT_TRUE(url.size() > video.size() && url.compare(url.size() - video.size(), video.size(), video) == 0) << url;
      EXPECT_TRUE(std::filesystem::exists(std::string(KP_BINARY_DIR) + video)) << "no video for " << url;
    }
  }
}

}  // namespace
}  // namespace kp::test
