// The object tree of a running scene: as JSON (--dump-scene) with current field values read through
// the registry, and in the F2 inspector, which scrolls and hides.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"
#include "engine/devtools/SceneTree.h"
#include "engine/devtools/TreePanel.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextPanel.h"
#include "tests/support/Harness.h"

namespace kp::test {
namespace {

// Builds a small scene and reads its object tree back in two forms: JSON from DumpScene, and text
// lines from SceneTreeLines, which the F2 panel shows. The title object is inactive and its text
// component disabled, and both forms have to show that. The panel is driven by simulated keys
// followed by steps, since a key takes effect in a frame.
constexpr const char* kScene = R"({"name": "Tree", "objects": [
  {"name": "Canvas", "transform": {"type": "RectTransform", "sizeDelta": [300, 200]},
   "components": [{"type": "Canvas"}],
   "children": [{"name": "Title", "active": false, "transform": {"position": [1, 2, 0]}, "components": [{"type": "Text", "text": "Hi", "enabled": false}]}]}]})";

TEST(SceneTree, TheDumpHoldsEveryObjectWithItsComponentsCurrentValues) {
  Harness h;
  ASSERT_TRUE(h.BuildScene(kScene));
  // Set after the build, so the dump can hold this text only by reading the live component and not
  // the scene's JSON.
  h.Find("Canvas/Title")->GetComponent<Text>()->text = "Changed while running";
  nlohmann::json tree = DumpScene(h.GetEngine().Scenes().ActiveScene());
  ASSERT_EQ(tree["objects"].size(), 1u);
  const nlohmann::json& canvas = tree["objects"][0];
  EXPECT_EQ(canvas["name"], "Canvas");
  EXPECT_EQ(canvas["transform"]["type"], "RectTransform");
  EXPECT_EQ(canvas["components"][0]["type"], "Canvas");
  // kScene does not set referenceResolution: fields left at their defaults are dumped too. So is
  // alignment below, written as the name of its enum value.
  EXPECT_EQ(canvas["components"][0]["referenceResolution"], nlohmann::json({2732, 2048}));
  const nlohmann::json& title = canvas["children"][0];
  EXPECT_EQ(title["transform"]["position"], nlohmann::json({1, 2, 0}));
  EXPECT_EQ(title["active"], false);
  EXPECT_EQ(title["activeInHierarchy"], false);
  EXPECT_EQ(title["components"][0]["text"], "Changed while running");
  EXPECT_EQ(title["components"][0]["enabled"], false);
  EXPECT_EQ(title["components"][0]["alignment"], "UpperLeft");
}

TEST(SceneTree, F2ShowsTheTreeScrollsItAndHidesIt) {
  Harness h;
  ASSERT_TRUE(h.BuildScene(kScene));
  TreePanel* inspector = TreePanel::Current();
  ASSERT_TRUE(inspector);
  EXPECT_FALSE(inspector->IsShown());
  Input::SimulateKey(Key::F2);
  // One frame for the key going down and one for it coming up.
  h.Step(2);
  ASSERT_TRUE(inspector->IsShown());
  std::vector<std::string> lines = SceneTreeLines(h.GetEngine().Scenes().ActiveScene());
  EXPECT_EQ(inspector->Panel()->LineCount(), lines.size());
  EXPECT_EQ(lines[0], "Canvas");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    Title  (inactive)"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "      \u00b7 Text  (disabled)"), lines.end());
  // Depth is shown by indent: Canvas at 0, Title at 4, its component at 6, the component's field
  // at 10.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "          text: \"Hi\""), lines.end());
  EXPECT_EQ(inspector->Panel()->FirstLine(), 0);
  // A tree taller than the panel scrolls by lines and pages.
  for (int i = 0; i < 100; ++i) SceneObject::Create("Kite " + std::to_string(i));
  inspector->SetShown(false);
  inspector->SetShown(true);  // shown afresh, not at the next refresh half a second on
  h.Step();
  Input::SimulateKey(Key::Down);
  h.Step(2);
  EXPECT_EQ(inspector->Panel()->FirstLine(), 1);
  Input::SimulateKey(Key::Right);
  h.Step(2);
  // Right moves on by a full view from the line where Down left off, so the result is 1 plus
  // LinesInView.
  EXPECT_EQ(inspector->Panel()->FirstLine(), 1 + inspector->Panel()->LinesInView());
  Input::SimulateKey(Key::F2);
  h.Step(2);
  EXPECT_FALSE(inspector->IsShown());
}

}  // namespace
}  // namespace kp::test
