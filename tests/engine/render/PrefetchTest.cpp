// Pictures a scene or DataAsset names are read ahead on worker threads; what the document then
// loads is what a plain load gives, and nothing enters the store that it did not ask for.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/AssetStore.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelTestSupport.h"

namespace kp::test {
namespace {

class PrefetchTest : public ::testing::Test {
 protected:
  PrefetchTest() {
    for (int i = 0; i < 6; ++i)
      EXPECT_TRUE(WritePicture(assets.File("p" + std::to_string(i) + ".png"), 10 + i, 20, {0, 1, 0, 0.5f}));
    std::ofstream(assets.File("broken.png")) << "not a picture";
    BootOptions o;
    o.assetsRoot = assets.Path();
    h = std::make_unique<Harness>(o);
  }
  // An object per picture path with a sprite renderer showing it.
  static std::string Scene(const std::vector<std::string>& pictures, const std::string& extra = "") {
    std::string objects;
    for (size_t i = 0; i < pictures.size(); ++i)
      objects += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                 R"(", "components": [{"type": "SpriteRenderer", "sprite": ")" + pictures[i] + R"("}]})";
    return R"({"name": "T", "objects": [)" + objects + extra + "]}";
  }
  TempDir assets;
  std::unique_ptr<Harness> h;
};

TEST_F(PrefetchTest, ASceneGetsEveryPictureItNamesAsAPlainLoadWouldGiveIt) {
  AssetStore& store = h->GetEngine().Assets();
  Texture* earlier = store.Load<Texture>("p5.png");
  // "p4.png" also stands as an object's name: read ahead, but no field loads it by that string.
  ASSERT_TRUE(h->BuildScene(Scene({"p0.png", "p1.png", "p2.png", "p3.png", "p5.png"}, R"(, {"name": "p4.png"})")));
  for (int i : {0, 1, 2, 3}) {
    SCOPED_TRACE(i);
    auto* sprite = h->Find("S" + std::to_string(i))->GetComponent<SpriteRenderer>();
    ASSERT_NE(sprite->sprite.Get(), nullptr);
    EXPECT_EQ(sprite->sprite.Get(), store.Load<Texture>("p" + std::to_string(i) + ".png"));
    EXPECT_EQ(sprite->sprite.Get()->Width(), 10 + i);
    EXPECT_FALSE(sprite->sprite.Get()->IsOpaque());
  }
  EXPECT_EQ(h->Find("S4")->GetComponent<SpriteRenderer>()->sprite.Get(), earlier) << "a loaded picture is kept";
  EXPECT_FALSE(store.IsLoaded("p4.png"));
  // The read-ahead copy went with the scene: a later load reads the file afresh.
  Texture* later = store.Load<Texture>("p4.png");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->Width(), 14);
}

TEST_F(PrefetchTest, APictureThatCannotBeReadFailsAsItWouldWithoutReadingAhead) {
  std::vector<std::string> errors;
  EXPECT_FALSE(h->BuildScene(Scene({"p0.png", "broken.png", "p1.png", "missing.png"}), &errors));
  std::string all;
  for (const std::string& e : errors) all += e + "\n";
  EXPECT_NE(all.find("broken.png"), std::string::npos) << all;
  EXPECT_NE(all.find("missing.png"), std::string::npos) << all;
  EXPECT_TRUE(h->GetEngine().Assets().IsLoaded("p0.png"));
  EXPECT_FALSE(h->GetEngine().Assets().IsLoaded("broken.png"));
}

}  // namespace
}  // namespace kp::test
