// Canvas scaling, rectangle placement and drawing order of widgets.
#include "tests/support/UITestSupport.h"

#include "engine/render/SpriteRenderer.h"

namespace kp::test {
namespace {

using CanvasTest = UITest;

// Harnesses of other screen sizes (one engine at a time, so not inside the fixture).
TEST(CanvasScaleTest, ScalesTheReferenceDesignToTheScreen) {
  struct Case {
    int width, height;
    float match, expected;
    Vec2 safeArea{0, 0};
  };
  const Case cases[] = {
      {1366, 1024, 0, 0.5f},
      {1366, 1024, 1, 0.5f},  // the same aspect: any match
      {2732, 1024, 0, 1.0f},
      {2732, 1024, 1, 0.5f},            // wider: width or height decides
      {2732, 1024, 0.5f, 0.70710678f},  // a blend in log space
      // A safe area only ever lowers the scale, on the axis that would cut it.
      {1366, 1024, 0.5f, 0.5f, {1800, 1800}},
      {2732, 1024, 0.5f, 1024.0f / 1800, {1800, 1800}},
      {600, 1300, 0.5f, 600.0f / 1800, {1800, 1800}},
      {600, 1300, 0.5f, 0.3733722f, {0, 1800}},  // no limit on an axis set to 0
  };
  for (const Case& c : cases) {
    BootOptions o;
    o.flags.Set("--size", std::to_string(c.width) + "x" + std::to_string(c.height));
    Harness h(o);
    SceneObject* object = RectTransform::CreateObject("Canvas");
    auto* cv = object->AddComponent<Canvas>();
    cv->matchWidthOrHeight = c.match;
    cv->safeArea = c.safeArea;
    EXPECT_NEAR(cv->ScaleFactor(), c.expected, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
    Rect screen = cv->GetRectTransform()->ScreenRect();
    EXPECT_NEAR(screen.x, 0, 1e-3f);
    EXPECT_NEAR(screen.y, 0, 1e-3f);
    EXPECT_NEAR(screen.width, c.width, 1e-2f);
    EXPECT_NEAR(screen.height, c.height, 1e-2f);
  }
}

TEST(CanvasScaleTest, AnchoredWidgetFollowsTheScreenAtTwoSizes) {
  struct Case {
    int width;
    Rect expected;         // screen rectangle of the box
    Vec2 inside, outside;  // pixels
  };
  // A 200 x 100 box anchored to the top right corner, 50 design pixels in from both edges. At
  // 1366 wide the scale is 0.5; at 2732 wide (matched by width) it is 1.
  const Case cases[] = {
      {1366, {1366 - 25 - 100, 25, 100, 50}, {1290, 50}, {1290, 20}},
      {2732, {2732 - 50 - 200, 50, 200, 100}, {2600, 100}, {2600, 40}},
  };
  for (const Case& c : cases) {
    BootOptions o;
    o.flags.Set("--size", std::to_string(c.width) + "x1024");
    Harness h(o);
    h.Add<Camera>("Main Camera")->backgroundColor = kBlack;
    SceneObject* canvasObject = RectTransform::CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    SceneObject* box = RectTransform::CreateObject("Corner", &canvasObject->GetTransform());
    auto& rt = static_cast<RectTransform&>(box->GetTransform());
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.sizeDelta = {200, 100};
    rt.anchoredPosition = {-50, -50};
    box->AddComponent<Image>()->color = kRed;
    h.Step();
    Rect r = rt.ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.width;
    EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.width;
    EXPECT_NEAR(r.width, c.expected.width, 0.01f) << c.width;
    EXPECT_NEAR(r.height, c.expected.height, 0.01f) << c.width;
    EXPECT_TRUE(Near(Pixel(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)), kRed)) << c.width;
    EXPECT_TRUE(Near(Pixel(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)), kBlack)) << c.width;
  }
}

TEST_F(CanvasTest, StretchedAnchorsFollowTheParent) {
  SceneObject* panel = Widget("Panel", nullptr, {0.25f, 0.5f}, {0.75f, 1}, {0.5f, 0.5f}, {-100, -40});
  SceneObject* child = Widget("Child", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {10, 20});
  Rect p = RectOf(panel).LocalRect();
  EXPECT_FLOAT_EQ(p.width, 2732 * 0.5f - 100);
  EXPECT_FLOAT_EQ(p.height, 1024 - 40);
  Rect r = RectOf(child).ScreenRect();
  // Panel centre in design pixels: x 1366, y 1536 from the bottom; the child is offset (10, 20).
  EXPECT_NEAR(r.x, (1366 + 10 - p.width / 2) * 0.5f, 0.01f);
  EXPECT_NEAR(r.y, (2048 - 1536 - 20 - p.height / 2) * 0.5f, 0.01f);
  EXPECT_NEAR(r.width, p.width * 0.5f, 0.01f);
}

TEST_F(CanvasTest, PositionChangesAndAnchoredPositionStayInStep) {
  SceneObject* o = Widget("W", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 300});
  RectTransform& rt = RectOf(o);
  rt.Resolve();
  EXPECT_EQ(rt.LocalPosition().x, -1366 + 200);  // the canvas's origin is its centre
  // A tween moves the transform: the anchored position follows.
  rt.SetLocalPosition(rt.LocalPosition() + Vec3{50, -10, 0});
  rt.Resolve();
  EXPECT_EQ(rt.anchoredPosition, (Vec2{250, 290}));
  // A new anchored position moves the transform.
  rt.anchoredPosition = {0, 0};
  rt.Resolve();
  EXPECT_EQ(rt.LocalPosition().x, -1366);
  // World positions read through the transform agree with the screen rectangle.
  EXPECT_NEAR(rt.Position().x, 0, 1e-3f);
  EXPECT_NEAR(rt.ScreenRect().y, 1024 - 50, 1e-3f);
}

TEST_F(CanvasTest, HierarchyOrderDrawsLaterChildrenOnTop) {
  Box("Red", {0, 0, 400, 400}, kRed);
  Image* blue = Box("Blue", {200, 200, 400, 400}, kBlue);
  h.Step();
  EXPECT_TRUE(Near(Pixel(50, 50), kRed));
  EXPECT_TRUE(Near(Pixel(150, 150), kBlue));
  blue->GetTransform().SetAsFirstSibling();
  h.Step();
  EXPECT_TRUE(Near(Pixel(150, 150), kRed));
  EXPECT_TRUE(Near(Pixel(250, 250), kBlue));
}

TEST_F(CanvasTest, HigherSortingOrderDrawsAboveAndEverythingAboveSprites) {
  auto red = SolidTexture(100, 100, kRed);
  auto* sprite = h.Add<SpriteRenderer>("Sprite");
  sprite->sprite = red.get();
  sprite->sortingOrder = 1000;
  sprite->GetTransform().SetLocalScale({20, 20, 1});  // covers the screen
  Box("Green", {0, 0, 2732, 2048}, kGreen);
  h.Step();
  EXPECT_TRUE(Near(Pixel(683, 512), kGreen));

  SceneObject* second = RectTransform::CreateObject("Second");
  auto* secondCanvas = second->AddComponent<Canvas>();
  Box("Blue", {0, 0, 1366, 2048}, kBlue, second);
  h.Step();
  EXPECT_TRUE(Near(Pixel(300, 512), kBlue));  // equal orders: the later canvas is on top
  secondCanvas->sortingOrder = -1;
  h.Step();
  EXPECT_TRUE(Near(Pixel(300, 512), kGreen));
  canvas->sortingOrder = -2;
  h.Step();
  EXPECT_TRUE(Near(Pixel(300, 512), kBlue));
  EXPECT_TRUE(Near(Pixel(1000, 512), kGreen));
}

TEST_F(CanvasTest, MaskClipsWhatLiesBelowIt) {
  Image* clip = Box("Clip", {0, 0, 400, 400}, {1, 1, 1, 0});
  clip->GetObject().AddComponent<RectMask>();
  Box("Inner", {200, 200, 800, 800}, kRed, &clip->GetObject());
  h.Step();
  EXPECT_TRUE(Near(Pixel(150, 150), kRed));
  EXPECT_TRUE(Near(Pixel(250, 150), kBlack));
  EXPECT_TRUE(Near(Pixel(150, 250), kBlack));
}

TEST_F(CanvasTest, SceneFilesBuildCanvasesWithRectTransforms) {
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(R"({"name": "T", "objects": [
      {"name": "Ui", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas", "sortingOrder": 5}, {"type": "UIRaycaster"}],
       "children": [
         {"name": "Box", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                                      "pivot": [0, 0], "sizeDelta": [100, 60], "anchoredPosition": [20, 40]},
          "components": [{"type": "Image", "color": "#00ff00ff"}]}]}]})",
                           &errors))
      << errors.at(0);
  h.Step();
  Rect r = RectOf(h.Find("Ui/Box")).ScreenRect();
  EXPECT_NEAR(r.x, 10, 1e-3f);
  EXPECT_NEAR(r.y, 1024 - 20 - 30, 1e-3f);
  EXPECT_TRUE(Near(Pixel(30, 1024 - 35), kGreen));

  EXPECT_FALSE(h.BuildScene(R"({"name": "T", "objects": [
      {"name": "Bad", "transform": {"type": "RectTransform", "pivot": "middle"}}]})",
                            &errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("pivot"), std::string::npos) << errors[0];
}

TEST_F(CanvasTest, CanvasWithoutRectTransformSaysSo) {
  h.Create("Plain")->AddComponent<Canvas>();
  EXPECT_TRUE(h.Log().ContainsPrefix("Canvas on 'Plain' needs a RectTransform"));
  h.Step();
}

}  // namespace
}  // namespace kp::test
