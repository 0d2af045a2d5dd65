/*
 * Checks the helpers that turn an imported layered picture into a scene, together with the copying
 * of fields between components. The fixture builds a stand-alone hierarchy of layers and an
 * initializer pointing at it; a test then adds layers, sets the initializer's options and runs it.
 * One route creates a new root with sprite objects, the other realigns objects that already exist
 * in a target scene. SetUpImported must come before Layer, Root or init are used, since it fills
 * the pointers they rely on.
 */
#include "app/game/FixCameraWidth.h"
#include "app/game/Hints.h"
#include "app/game/SceneScaffolding.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/support/GameKitSupport.h"

namespace kp::test {
namespace {

class ScaffoldingTest : public KitTest {
 protected:
  Texture& Picture(const std::string& path) {
    const uint32_t pixel = 0xffffffffu;
    // The vector holds pointers, so a texture stays in place when the vector grows and references
    // handed out earlier remain valid.
    pictures.push_back(Texture::CreateFromPixels(1, 1, PixelFormat::Rgba32, &pixel, 4));
    // Layers and sprites are matched through this path, so it needs no real file behind it.
    pictures.back()->path = path;
    return *pictures.back();
  }
  // A layer child of the imported root showing picture, at (x, y) with the sorting order.
  void Layer(Transform& root, const std::string& name, Texture* picture, float x, float y, int order) {
    SceneObject* layer = SceneObject::Create(name, &root);
    layer->GetTransform().SetPosition({x, y, 0});
    if (!picture) return;
    auto* r = layer->AddComponent<SpriteRenderer>();
    r->sprite = picture;
    r->SetSortingOrder(order);
  }
  Transform* Root(const std::string& name) {
    // The generated root bears the same name as the imported one, so the imported one is excluded
    // by address.
    for (Transform* t : Engine::Current().Scenes().ActiveScene().Roots())
      if (t->GetObject().name == name && t != &imported->GetTransform()) return t;
    return nullptr;
  }
  std::vector<std::unique_ptr<Texture>> pictures;
  SceneObject* imported = nullptr;
  app::GraphicsLayoutInitializer* init = nullptr;

  void SetUpImported() {
    Build(R"({"name": "Art", "transform": {"position": [1, 2, 0]}},
             {"name": "Tool", "components": [{"type": "GraphicsLayoutInitializer"}]})");
    imported = h.Find("Art");
    init = h.Find("Tool")->GetComponent<app::GraphicsLayoutInitializer>();
    init->rootReference = &imported->GetTransform();
  }
};

TEST_F(ScaffoldingTest, LayersBecomeSpriteObjectsUnderGraphicsMatchedWithoutSpaces) {
  SetUpImported();
  Transform& art = imported->GetTransform();
  Layer(art, "Tree layer", &Picture("Balloons.ora#Big Tree"), 3, 4, 7);
  Layer(art, "Cloud", &Picture("Balloons.ora#Cloud"), -1, 5, 2);  // no listed sprite: no object
  Layer(art, "Empty", nullptr, 0, 0, 0);                          // no renderer: skipped
  Layer(art, "Sun", &Picture("Balloons.ora#Sun"), 6, 6, 9);
  Texture& sun = Picture("games/Sun.png");
  Texture& tree = Picture("games/BigTree.png");
  // A layer matches when the part of its path after the # equals the sprite's file name once
  // spaces are dropped: "Big Tree" gives "BigTree". The sun is listed twice on purpose, to show
  // that each entry yields an object.
  init->sprites = {&sun, &tree, &sun};
  init->MakeSceneFromPSB();

  Transform* root = Root("Art");
  ASSERT_TRUE(root);
  EXPECT_NEAR(root->Position().x, 1, 1e-5);
  ASSERT_EQ(root->ChildCount(), 4);
  const char* skeleton[] = {"Graphics", "Objects", "Animations", "Sounds"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(root->GetChild(i)->GetObject().name, skeleton[i]);
  Transform* graphics = root->GetChild(0);
  // The children follow the order of the layers, tree before sun, although the sprite list begins
  // with the sun.
  ASSERT_EQ(graphics->ChildCount(), 3);  // the tree once, the sun twice (listed twice)
  EXPECT_EQ(graphics->GetChild(0)->GetObject().name, "Tree layer");
  // The root stands at x 1 and the object still ends at 3, so the layer's world position is what
  // is kept.
  EXPECT_NEAR(graphics->GetChild(0)->Position().x, 3, 1e-5);
  EXPECT_NEAR(graphics->GetChild(0)->Position().y, 4, 1e-5);
  auto* treeRenderer = graphics->GetChild(0)->GetObject().GetComponent<SpriteRenderer>();
  ASSERT_TRUE(treeRenderer);
  EXPECT_EQ(treeRenderer->sprite.Get(), &tree);
  EXPECT_EQ(treeRenderer->sortingOrder, 7);
  EXPECT_EQ(graphics->GetChild(1)->GetObject().name, "Sun");
  EXPECT_EQ(graphics->GetChild(2)->GetObject().name, "Sun");
  EXPECT_EQ(imported->GetTransform().ChildCount(), 4) << "the imported hierarchy is left as it was";
}

TEST_F(ScaffoldingTest, InitializeWrapsWithAnEmptyNameAndRealignsEqualNames) {
  SetUpImported();
  Layer(imported->GetTransform(), "Big Tree", &Picture("a.ora#Big Tree"), 5, 5, 11);
  // This scene is added beside the first one, whose initializer and layers are still used below.
  // Its two children differ only by the space in the name.
  ASSERT_TRUE(h.BuildScene(R"({"name": "More", "objects": [{"name": "Scene", "transform": {"position": [2, 3, 0]},
      "children": [{"name": "Big Tree", "components": [{"type": "SpriteRenderer", "sortingOrder": 1}]},
                   {"name": "BigTree", "components": [{"type": "SpriteRenderer", "sortingOrder": 1}]}]}]})"));
  SceneObject* scene = h.Find("Scene");
  init->rootTarget = &scene->GetTransform();
  init->createChildRoot = true;
  init->copySortingLayers = true;
  init->Initialize();

  // The new parent takes over the name and the place, and the old root stays where it was beneath
  // it with an empty name.
  Transform* wrapper = scene->GetTransform().Parent();
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->GetObject().name, "Scene");
  EXPECT_EQ(scene->name, "");
  EXPECT_NEAR(wrapper->Position().x, 2, 1e-5);
  EXPECT_NEAR(scene->GetTransform().Position().x, 2, 1e-5);
  Transform* spaced = scene->GetTransform().GetChild(0);
  Transform* joined = scene->GetTransform().GetChild(1);
  EXPECT_NEAR(spaced->Position().x, 5, 1e-5);
  EXPECT_EQ(spaced->GetObject().GetComponent<SpriteRenderer>()->sortingOrder, 11);
  // Its place and order come from the scene, x 2 through its parent and order 1, so the layer at x
  // 5 with order 11 did not reach it.
  EXPECT_NEAR(joined->Position().x, 2, 1e-5) << "names are compared exactly here";
  EXPECT_EQ(joined->GetObject().GetComponent<SpriteRenderer>()->sortingOrder, 1);
}

TEST_F(ScaffoldingTest, CleanNameDropsOnlySpaces) {
  // The leading, doubled and trailing spaces go, while the tab stays.
  EXPECT_EQ(app::GraphicsLayoutInitializer::getCleanName(" Big\tTree  2 "), "Big\tTree2");
}

TEST_F(ScaffoldingTest, CopyTakesOnlyTheTypesOwnFieldsAndRefusesAnotherType) {
  Build(R"({"name": "A", "components": [{"type": "GameIdleListener", "idleTimeToRaiseEvent": 7}]},
           {"name": "B", "active": false, "components": [{"type": "GameIdleListener", "idleTimeToRaiseEvent": 1}]},
           {"name": "C", "components": [{"type": "FixCameraWidth", "referenceWidth": 100}]})");
  auto* a = h.Find("A")->GetComponent<app::GameIdleListener>();
  auto* b = h.Find("B")->GetComponent<app::GameIdleListener>();
  auto* c = h.Find("C")->GetComponent<app::FixCameraWidth>();
  // Makes the target differ from its source in engine state, so that copying this state by mistake
  // would show.
  b->SetEnabled(false);
  // The target comes first and the source second; on success the target itself is returned.
  EXPECT_EQ(app::ComponentExtensions::GetCopyOf(*b, *a), b);
  EXPECT_EQ(b->idleTimeToRaiseEvent, 7);
  EXPECT_FALSE(b->IsEnabled()) << "engine state stays its own";
  EXPECT_EQ(&b->GetObject(), h.Find("B")) << "so does its owner";
  // The types differ, so the answer is null and the target keeps its own value of 100.
  EXPECT_EQ(app::ComponentExtensions::GetCopyOf(*c, *a), nullptr);
  EXPECT_EQ(c->referenceWidth, 100);
}

}  // namespace
}  // namespace kp::test
