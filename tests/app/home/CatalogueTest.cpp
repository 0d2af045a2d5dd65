/*
 * Checks the data behind the home screen: the address of an episode, the catalogue of languages
 * with their pictures, and the table of levels. The fixture writes JSON into a temporary folder
 * and loads it through the engine's asset store, so parsing, defaults and error texts are tested
 * along the same path as the lookups. Failures are read from two places: a load reports through
 * its error string, while a lookup with a bad index returns an empty value and writes to the log.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/home/ContentPrefs.h"
#include "app/home/HomeTypes.h"
#include "app/home/LevelsPrefs.h"
#include "engine/catalog/ContentCatalog.h"
#include "engine/core/AssetStore.h"
#include "engine/core/Registry.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

using app::ContentPrefs;
using app::LevelScene;
using app::LevelsPrefs;

class CatalogueTest : public ::testing::Test {
 protected:
  // The home types must be registered before a load, because the files name them in their "type"
  // field.
  void SetUp() override { app::RegisterHomeTypes(Registry::Get()); }
  template <class T>
  T* LoadText(const std::string& name, const std::string& json, std::string* error = nullptr) {
    h.Temp().Write(name, json);
    std::string local;
    // A caller that passes no error string loses the message and sees only the null result.
    Asset* asset = h.GetEngine().Assets().Load(h.Temp().File(name), TypeKey<T>(), error ? *error : local);
    // Null stands both for a failed load and for an asset of another type, so tests assert the
    // pointer before using it.
    return dynamic_cast<T*>(asset);
  }
  Harness h;
};

TEST(EpisodeUrlTest, BaseThenEpisodeNumberThenExtension) {
  struct Case {
    const char* base;
    int index;
    const char* extension;
    const char* url;
  };
  // Indexes count from 0 and addresses from 1, so 9 gives 10 and 99 gives 100, without padding. No
  // slash is put between base and number, which is why a base ending in "ep" yields "ep3".
  const Case cases[] = {
      {"https://cdn.example/ru/", 0, ".mp4", "https://cdn.example/ru/1.mp4"},
      {"https://cdn.example/ru/", 1, ".mp4", "https://cdn.example/ru/2.mp4"},
      {"https://cdn.example/ru/", 9, ".mp4", "https://cdn.example/ru/10.mp4"},
      {"https://cdn.example/ru/", 99, ".mp4", "https://cdn.example/ru/100.mp4"},
      {"https://cdn.example/ep", 2, ".m3u8", "https://cdn.example/ep3.m3u8"},  // nothing inserted
      {"", 0, "", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::EpisodeUrl(c.base, c.index, c.extension), c.url) << c.base << c.index;
}

TEST_F(CatalogueTest, ANegativeIndexHasNoUrl) {
  EXPECT_EQ(app::EpisodeUrl("https://cdn.example/", -1, ".mp4"), "");
  EXPECT_TRUE(h.Log().Contains("Episode URL: index -1 is negative (base 'https://cdn.example/')"));
}

TEST_F(CatalogueTest, TheCatalogueIsReadFromItsDataAsset) {
  auto* prefs = LoadText<ContentPrefs>("content.json", R"({"type": "ContentPrefs", "fields": {
      "contentDataList": [
        {"name": "Russian", "videoURL": "https://cdn.example/ru/", "videosCount": 2},
        {"name": "English", "videoURL": "https://cdn.example/en/", "videosCount": 5},
        {"name": "Russian", "videoURL": "https://other.example/", "videosCount": 9}]}})");
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->videoExtension, ".mp4");  // the default stands when the file leaves it out
  ASSERT_EQ(prefs->contentDataList.size(), 3u);
  const app::LocalizedContentData* russian = prefs->FindLanguage("Russian");
  ASSERT_TRUE(russian);
  EXPECT_EQ(russian->videosCount, 2);  // the first of two records with one name
  EXPECT_EQ(prefs->EpisodeUrl(*russian, 1), "https://cdn.example/ru/2.mp4");
  // FindLanguage returns null for a name it does not hold, and case counts.
  EXPECT_FALSE(prefs->FindLanguage("russian"));  // names compare exactly
  EXPECT_FALSE(prefs->FindLanguage("German"));
}

TEST_F(CatalogueTest, PreviewPicturesAreLoadedWithTheRecord) {
  // Makes a red picture of 4 by 4 pixels, so the width read back below is known.
  std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i color=red:s=4x4 -frames:v 1 '" +
                        h.Temp().File("one.png") + "' 2>/dev/null";
  // Any failure of the command skips the test, since the rest depends on the picture.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ffmpeg is not available";
  auto* prefs = LoadText<ContentPrefs>("content.json", R"({"type": "ContentPrefs", "fields": {
      "videoExtension": ".webm", "contentDataList": [{"name": "English", "videoURL": "v/",
      "previewImageList": [")" + h.Temp().File("one.png") + R"(", ")" +
                                                           h.Temp().File("one.png") + R"("],
      "selectionButtonSprites": [")" + h.Temp().File("one.png") +
                                                           R"("]}]}})");
  ASSERT_TRUE(prefs);
  const auto& record = prefs->contentDataList.at(0);
  // The same file is listed twice and still fills two places; entries are not merged.
  ASSERT_EQ(record.previewImageList.size(), 2u);
  ASSERT_TRUE(record.previewImageList[0]);
  EXPECT_EQ(record.previewImageList[0]->Width(), 4);
  EXPECT_EQ(record.selectionButtonSprites.size(), 1u);
  // A relative base is below the content location (where the episodes travel with the content).
  ASSERT_TRUE(ContentCatalog::Current());
  EXPECT_EQ(prefs->EpisodeUrl(record, 0), ContentCatalog::Current()->Location() + "/v/1.webm");

  std::string error;
  // One missing picture fails the whole asset, and the error names the picture.
  EXPECT_FALSE(LoadText<ContentPrefs>("broken.json", R"({"type": "ContentPrefs", "fields": {
      "contentDataList": [{"name": "English", "previewImageList": ["missing.png"]}]}})",
                                      &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

// The table covers the spellings and defaults the reader must handle: scene types by name and by
// number, where 0 means Game, and a first level without unlockedScenesCount. The other two levels
// have no scenes and differ in their counts of -1 and 0.
constexpr const char* kLevels = R"({"type": "LevelsPrefs", "fields": {"levels": [
    {"levelName": "Forest", "mapSceneName": "M", "levelScenes": [
        {"scenePath": "Games/Forest/A", "type": "Game"}, {"scenePath": "Videos/Intro", "type": "Video"},
        {"scenePath": "Games/Forest/B", "type": 0}, {"scenePath": "Videos/End", "type": "FinalVideo"}]},
    {"levelName": "Locked", "mapSceneName": "N", "unlockedScenesCount": -1},
    {"levelName": "Open", "mapSceneName": "O", "unlockedScenesCount": 0}]}})";

TEST_F(CatalogueTest, LevelsListTheirGameScenesThenTheirMap) {
  auto* levels = LoadText<LevelsPrefs>("levels.json", kLevels);
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->mapsResourcesFolder, "Maps");
  EXPECT_EQ(levels->scenesResourcesRootFolder, "Games");
  // Forest leaves the count out, so 1 is the default.
  EXPECT_EQ(levels->levels[0].unlockedScenesCount, 1);
  EXPECT_EQ(levels->levels[0].levelScenes[3].type, LevelScene::Type::FinalVideo);
  // Both videos are left out, the games keep their order and the map comes last.
  EXPECT_EQ(levels->getSceneNamesForLevel(0), (std::vector<std::string>{"Games/Forest/A", "Games/Forest/B", "M"}));
  // The map is in the list of names but is not counted as a game.
  EXPECT_EQ(levels->getTotalGames(0), 2);
  // A level without scenes still lists its map.
  EXPECT_EQ(levels->getSceneNamesForLevel(1), (std::vector<std::string>{"N"}));
  EXPECT_EQ(levels->getTotalGames(1), 0);
}

TEST_F(CatalogueTest, OnlyValidUnlockedLevelsAreAvailable) {
  auto* levels = LoadText<LevelsPrefs>("levels.json", kLevels);
  ASSERT_TRUE(levels);
  // Forest has the default count of 1. A count of -1 locks a level, while 0 still leaves it
  // available. Index 3 is one past the end of the table and -1 lies before it.
  const std::pair<int, bool> cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {-1, false}};
  for (auto [id, isAvailable] : cases) EXPECT_EQ(levels->isLevelAvailable(id), isAvailable) << id;
}

TEST_F(CatalogueTest, AskingForAMissingLevelGivesNothingAndSaysWhich) {
  auto* levels = LoadText<LevelsPrefs>("levels.json", kLevels);
  ASSERT_TRUE(levels);
  EXPECT_TRUE(levels->getSceneNamesForLevel(3).empty());
  EXPECT_EQ(levels->getTotalGames(-2), 0);
  // The message carries the file, the call, the index asked for and the table's size, so a bad
  // index can be traced to its data.
  EXPECT_TRUE(h.Log().Contains("LevelsPrefs '" + h.Temp().File("levels.json") +
                               "': getSceneNamesForLevel: no level 3 (the table has 3)"));
  EXPECT_TRUE(h.Log().ContainsPrefix("LevelsPrefs '" + h.Temp().File("levels.json") + "': getTotalGames: no level -2"));
}

TEST_F(CatalogueTest, AnUnknownSceneTypeNamesTheFileAndTheValue) {
  std::string error;
  EXPECT_FALSE(LoadText<LevelsPrefs>("bad.json", R"({"type": "LevelsPrefs", "fields": {"levels": [
      {"levelScenes": [{"scenePath": "A", "type": "Cutscene"}]}]}})",
                                     &error));
  // The file name and the offending value must both be in the error, because a level table can
  // hold many scenes.
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_NE(error.find("Cutscene"), std::string::npos) << error;
}

}  // namespace
}  // namespace kp::test
