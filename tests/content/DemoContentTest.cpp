// The demo content that setup packs (scripts/demo/40-content.sh): its "Settings" key loads the
// episode catalogue as the home folder's ContentPrefs, with every preview picture, and its episode
// URLs name the demo videos of this build.
#include <filesystem>

#include "app/home/ContentPrefs.h"
#include "app/home/HomeTypes.h"
#include "engine/catalog/AssetReference.h"
#include "engine/catalog/ContentLocation.h"
#include "tests/content/ContentTestSupport.h"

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
  EXPECT_GT(static_cast<int>(english->previewImageList.size()), english->videosCount) << "some episodes listed without video";
  for (const auto& picture : english->previewImageList) EXPECT_TRUE(picture) << "every preview loads from its bundle";
  ASSERT_EQ(english->selectionButtonSprites.size(), 2u);
  std::string first = prefs->EpisodeUrl(*english, 0);
  EXPECT_EQ(first.rfind("file://", 0), 0u) << first;
  EXPECT_NE(first.find("/demo/videos/English/1.mp4"), std::string::npos) << first;
}

}  // namespace
}  // namespace kp::test
