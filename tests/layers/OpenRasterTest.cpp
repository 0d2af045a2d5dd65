// OpenRaster reading on the demo's Balloons.ora, bad files, and the tool's prefab loaded by the
// engine as the imported hierarchy that the scaffolding works on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppTypes.h"
#include "app/game/SceneScaffolding.h"
#include "engine/core/AssetStore.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include <sstream>
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/harness/Harness.h"
#include "tools/layers/OpenRaster.h"

namespace kp::test {
namespace {

// Returns an empty string when the demo file has not been made, which the tests take as the sign
// to skip instead of fail.
std::string DemoOra() {
  std::string file = std::string(KP_BINARY_DIR) + "/demo/games/Balloons.ora";
  return std::filesystem::exists(file) ? file : std::string();
}

TEST(OpenRasterTest, ReadsTheLayersBottomFirstWithTheirPlaces) {
  const std::string ora = DemoOra();
  if (ora.empty()) GTEST_SKIP() << "no demo media (scripts/make-demo-content makes it)";
  layers::LayeredImage image;
  std::string error;
  ASSERT_TRUE(layers::ReadOpenRaster(ora, image, error)) << error;
  EXPECT_EQ(image.width, 2732);
  EXPECT_EQ(image.height, 2048);
  // Must be an ASSERT: front() and back() below are undefined on an empty list.
  ASSERT_EQ(image.layers.size(), 12u);
  EXPECT_EQ(image.layers.front().name, "Sky");
  EXPECT_EQ(image.layers.back().name, "Balloon Orange");
  EXPECT_EQ(image.layers.back().x, 2119);
  EXPECT_EQ(image.layers.back().y, 1202);
  // The file name is the layer name without its space, plus the extension: "Balloon Orange"
  // becomes "BalloonOrange.png".
  EXPECT_EQ(layers::LayerFileName(image.layers.back()), "BalloonOrange.png");
}

TEST(OpenRasterTest, BadFilesAreNamedWithWhatIsWrong) {
  Harness h;
  layers::LayeredImage image;
  std::string error;
  EXPECT_FALSE(layers::ReadOpenRaster(h.Temp().File("missing.ora"), image, error));
  EXPECT_NE(error.find("missing.ora"), std::string::npos) << error;
  h.Temp().Write("text.ora", "this is not a zip at all");
  // Emptied so that the second check cannot be met by text left from the first.
  error.clear();
  EXPECT_FALSE(layers::ReadOpenRaster(h.Temp().File("text.ora"), image, error));
  EXPECT_NE(error.find("text.ora"), std::string::npos) << error;
}

// Runs the whole path from file to scene: the tool writes a prefab and its pictures, the engine
// loads them, and the scaffolding builds a second hierarchy from the first.
TEST(OpenRasterTest, TheToolsPrefabIsTheImportedHierarchyTheScaffoldingBuildsOn) {
  const std::string ora = DemoOra();
  if (ora.empty()) GTEST_SKIP() << "no demo media (scripts/make-demo-content makes it)";
  Harness h;
  const std::string assets = h.Temp().File("assets");
  std::filesystem::create_directories(assets + "/art");
  const std::string command = std::string(KP_BINARY_DIR) + "/tools/layers/kiteplay-layers " + ora + " " + assets +
                              "/art/Balloons.prefab.json > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_TRUE(std::filesystem::exists(assets + "/art/Balloons/BalloonRed.png"));

  // The app's types must be registered before the scene is built, or GraphicsLayoutInitializer
  // would be unknown. The mount lets the "art/..." paths resolve inside the temporary folder.
  app::RegisterAppTypes(Registry::Get());
  h.GetEngine().Assets().Mount(assets);
  std::ifstream in(assets + "/art/Balloons.prefab.json");
  std::stringstream text;
  text << in.rdbuf();
  // The prefab text is a single JSON object, so it can be spliced in as the first entry of the
  // objects list, with the Tool object after the comma.
  ASSERT_TRUE(h.BuildScene(R"({"name": "Art", "objects": [)" + text.str() + R"(,
      {"name": "Tool", "components": [{"type": "GraphicsLayoutInitializer", "rootReference": "Balloons",
        "sprites": ["art/Balloons/BalloonRed.png", "art/Balloons/Hills.png"]}]}]})"));
  Transform& root = h.Find("Balloons")->GetTransform();
  ASSERT_EQ(root.ChildCount(), 12);
  Transform* red = root.GetChild(6);
  EXPECT_EQ(red->GetObject().name, "Balloon Red");
  // 319 + 151 is 470 pixels from the left. Less 1366, half of the image width of 2732, that is
  // -896, and at 100 pixels per unit x is -8.96. The tolerance of 0.02 equals two pixels.
  EXPECT_NEAR(red->Position().x, (319 + 151 - 1366) / 100.0f, 0.02f);
  auto* renderer = red->GetObject().GetComponent<SpriteRenderer>();
  ASSERT_TRUE(renderer && renderer->sprite.Get());
  EXPECT_EQ(renderer->sortingOrder, 6);

  h.Find("Tool")->GetComponent<app::GraphicsLayoutInitializer>()->MakeSceneFromPSB();
  SceneObject* built = nullptr;
  // The new root carries the same name as the imported one, so the search has to leave out the
  // imported root by address.
  for (Transform* t : h.GetEngine().Scenes().ActiveScene().Roots())
    if (t->GetObject().name == "Balloons" && t != &root) built = &t->GetObject();
  ASSERT_TRUE(built);
  Transform* graphics = built->GetTransform().GetChild(0);
  // Two of the twelve layers are built because the sprites list names two. It names the red
  // balloon first, so the order found here comes from the layers and not from the list.
  ASSERT_EQ(graphics->ChildCount(), 2);  // the hills and the red balloon, in layer order
  EXPECT_EQ(graphics->GetChild(0)->GetObject().name, "Hills");
  EXPECT_EQ(graphics->GetChild(1)->GetObject().name, "Balloon Red");
}

}  // namespace
}  // namespace kp::test
