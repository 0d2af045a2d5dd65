// A widget's second placement for screens taller than wide, and its own placement on the others.
#include "tests/support/UITestSupport.h"

namespace kp::test {
namespace {

// A list 760 high across the middle; upright, it narrows its anchors by 1.5 and grows 1.5 times, so
// it still spans the width with everything in it half as large again.
const char* kScene = R"({"name": "S", "objects": [
  {"name": "Canvas", "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas", "referenceResolution": [2732, 2048], "matchWidthOrHeight": 0.5}],
   "children": [
     {"name": "List", "transform": {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                                    "sizeDelta": [0, 760], "anchoredPosition": [0, -40]},
      "components": [{"type": "PortraitLayout", "anchorMin": [0.16667, 0.4], "anchorMax": [0.83333, 0.4],
                      "sizeDelta": [0, 760], "scale": [1.5, 1.5, 1]}]}]}]})";

// Each case boots its own harness, because the screen size is a boot flag. 1000x1000 is the
// boundary: a square screen must keep the scene's own placement, so only a height strictly above
// the width counts as portrait.
TEST(PortraitLayoutTest, TallScreensTakeThePortraitPlacementOthersTheirOwn) {
  struct Case {
    const char* size;
    bool isPortrait;
  };
  for (const Case c :
       {Case{"720x1280", true}, Case{"768x1024", true}, Case{"1024x768", false}, Case{"1000x1000", false}}) {
    SCOPED_TRACE(c.size);
    BootOptions o;
    o.flags.Set("--size", c.size);
    Harness h(o);
    std::vector<std::string> errors;
    ASSERT_TRUE(h.BuildScene(kScene, &errors)) << testing::PrintToString(errors);
    h.Step();
    // The cast is valid because the scene declares List's transform as a RectTransform.
    auto& list = static_cast<RectTransform&>(h.Find("Canvas/List")->GetTransform());
    auto* layout = h.Find("Canvas/List")->GetComponent<PortraitLayout>();
    EXPECT_EQ(layout->IsPortrait(), c.isPortrait);
    const Rect r = list.ScreenRect();
    const float w = static_cast<float>(Screen::Width()), ht = static_cast<float>(Screen::Height());
    const float scale = h.Find("Canvas")->GetComponent<Canvas>()->ScaleFactor();
    EXPECT_NEAR(r.x, 0, 1) << "spans the width either way";
    EXPECT_NEAR(r.width, w, 1);
    if (c.isPortrait) {
      EXPECT_NEAR(r.height, 760 * 1.5f * scale, 1);
      // Anchors count up from the bottom and screen rows count down from the top, so an anchor at
      // 0.4 puts the centre at 0.6 of the height: row 768 of 1280. The landscape offset of -40
      // must not carry over.
      EXPECT_NEAR(r.y + r.height / 2, ht * 0.6f, 1) << "centred 40 % from the bottom";
    } else {
      EXPECT_NEAR(r.height, 760 * scale, 1);
      // The anchored offset of -40 points down, which adds 40 * scale to a row counted from the
      // top.
      EXPECT_NEAR(r.y + r.height / 2, ht / 2 + 40 * scale, 1);
      EXPECT_EQ(list.LocalScale(), (Vec3{1, 1, 1}));
    }
    // No step follows, so disabling must put the placement back at once. The landscape cases check
    // that it leaves an untouched placement alone.
    layout->SetEnabled(false);
    EXPECT_EQ(list.anchorMin, (Vec2{0, 0.5f})) << "switched off, the scene's own placement returns";
    EXPECT_EQ(list.anchoredPosition, (Vec2{0, -40}));
    EXPECT_EQ(list.LocalScale(), (Vec3{1, 1, 1}));
  }
}

TEST(PortraitLayoutTest, WithoutARectTransformItWarnsAndPlacesNothing) {
  Harness h;
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(
      R"({"name": "S", "objects": [{"name": "Plain", "components": [{"type": "PortraitLayout"}]}]})", &errors));
  // The component is still created without a RectTransform, so the problem shows only as a log
  // line. The search accepts the text anywhere in a line, so a prefix does not matter.
  bool warned = false;
  for (const std::string& line : h.Log().Texts())
    warned = warned || line.find("'Plain': PortraitLayout: PortraitLayout needs a RectTransform") != std::string::npos;
  EXPECT_TRUE(warned) << testing::PrintToString(h.Log().Texts());
  EXPECT_FALSE(h.Find("Plain")->GetComponent<PortraitLayout>()->IsPortrait());
}

}  // namespace
}  // namespace kp::test
