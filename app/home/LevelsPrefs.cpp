/*
 * Answers questions about the levels table by position: a levelID is an index into it. The two
 * scene queries share Level, which checks the index and logs a bad one under the query's name,
 * while isLevelAvailable makes its own silent check.
 */
#include "app/home/LevelsPrefs.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RegistryBuilder.h"

namespace kp::app {

// With 3 levels, IDs 0 to 2 are valid, while -1 and 3 log an error and give null. The pointer
// leads into the levels vector, so it must not be kept across a change to that vector.
const LevelParameters* LevelsPrefs::Level(int levelID, const char* query) const {
  if (levelID >= 0 && static_cast<size_t>(levelID) < levels.size()) return &levels[static_cast<size_t>(levelID)];
  Log::Error("LevelsPrefs '" + path + "': " + query + ": no level " + std::to_string(levelID) + " (the table has " +
             std::to_string(levels.size()) + ")");
  return nullptr;
}

std::vector<std::string> LevelsPrefs::getSceneNamesForLevel(int levelID) const {
  std::vector<std::string> names;
  const LevelParameters* level = Level(levelID, "getSceneNamesForLevel");
  if (!level) return names;
  // Scenes Game a, Video b, Game c with map m give a, c, m. For a valid level the result is
  // therefore one longer than getTotalGames and is never empty; an empty result means a bad
  // levelID.
  for (const LevelScene& scene : level->levelScenes)
    if (scene.type == LevelScene::Type::Game) names.push_back(scene.scenePath);
  names.push_back(level->mapSceneName);
  return names;
}

int LevelsPrefs::getTotalGames(int levelID) const {
  const LevelParameters* level = Level(levelID, "getTotalGames");
  if (!level) return 0;
  int count = 0;
  for (const LevelScene& scene : level->levelScenes)
    if (scene.type == LevelScene::Type::Game) ++count;
  return count;
}

// An index outside the table is simply unavailable here and logs nothing, so callers may probe
// with it. A count of 0 still means available; only a negative one closes the level.
bool LevelsPrefs::isLevelAvailable(int levelID) const {
  return levelID >= 0 && static_cast<size_t>(levelID) < levels.size() &&
         levels[static_cast<size_t>(levelID)].unlockedScenesCount >= 0;
}

void LevelsPrefs::Register(Registry& r) {
  // Registration runs from the inside out: the enum, the scene record that uses it, the level
  // record that holds scenes, then the asset that holds levels.
  r.AddEnum<LevelScene::Type>("LevelScene.Type", {{"Game", LevelScene::Type::Game},
                                                  {"Video", LevelScene::Type::Video},
                                                  {"FinalVideo", LevelScene::Type::FinalVideo}});
  r.AddRecord<LevelScene>("LevelScene")
      .Field("scenePath", &LevelScene::scenePath, "the scene's path")
      .Field("type", &LevelScene::type, "Game, Video or FinalVideo");
  r.AddRecord<LevelParameters>("LevelParameters")
      .Field("levelName", &LevelParameters::levelName, "the level's name")
      .Field("levelIcon", &LevelParameters::levelIcon, "the level's picture")
      .Field("mapSceneName", &LevelParameters::mapSceneName, "the level's map scene")
      .Field("levelScenes", &LevelParameters::levelScenes, "the level's scenes, in playing order")
      .Field("unlockedScenesCount", &LevelParameters::unlockedScenesCount,
             "scenes open to play; negative: the level is unavailable");
  r.Add<LevelsPrefs, DataAsset>("LevelsPrefs")
      .Field("levels", &LevelsPrefs::levels, "the levels; a level's position is its levelID")
      .Field("mapsResourcesFolder", &LevelsPrefs::mapsResourcesFolder, "the folder of the map scenes")
      .Field("scenesResourcesRootFolder", &LevelsPrefs::scenesResourcesRootFolder,
             "the root folder of the level scenes");
}

}  // namespace kp::app
