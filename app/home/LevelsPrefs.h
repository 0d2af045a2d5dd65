// The levels table: each level is a map scene and a sequence of game, video and final-video scenes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/Texture.h"

namespace kp {
class Registry;
}

namespace kp::app {

struct LevelScene {
  // Fields: scenePath, type (Game = 0, Video = 1, FinalVideo = 2).
  enum class Type : int32_t { Game = 0, Video = 1, FinalVideo = 2 };
  using IsRecord = void;
  std::string scenePath;
  Type type = Type::Game;
};

struct LevelParameters {
  // Fields: levelName, levelIcon, mapSceneName (the level's map scene), levelScenes,
  // unlockedScenesCount (scenes open from the start; negative: the level is unavailable).
  using IsRecord = void;
  std::string levelName;
  Ref<Texture> levelIcon;
  std::string mapSceneName;
  std::vector<LevelScene> levelScenes;
  int32_t unlockedScenesCount = 1;
};

class LevelsPrefs : public DataAsset {
 public:
  // Fields: levels (indexed from 0 by levelID), mapsResourcesFolder, scenesResourcesRootFolder.
  // Queries: getSceneNamesForLevel, getTotalGames (both need a valid levelID: an invalid one logs an
  // error and gives nothing), isLevelAvailable.
  std::vector<LevelParameters> levels;
  std::string mapsResourcesFolder = "Maps";
  std::string scenesResourcesRootFolder = "Games";

  // The level's game scenes in table order, then its map scene.
  std::vector<std::string> getSceneNamesForLevel(int levelID) const;
  int getTotalGames(int levelID) const;
  // A valid index whose unlockedScenesCount is 0 or more.
  bool isLevelAvailable(int levelID) const;

  static void Register(Registry& r);

 private:
  const LevelParameters* Level(int levelID, const char* query) const;
};

}  // namespace kp::app
