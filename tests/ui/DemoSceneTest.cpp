// The demo scene builds without errors and draws each of its parts.
#include <fstream>
#include <sstream>

#include "tests/ui/UITestSupport.h"

#include "engine/render/SpriteRenderer.h"

namespace kp::test {
namespace {

TEST(DemoSceneTest, BuildsAndDraws) {
  Harness h;
  std::ifstream file(std::string(KP_SOURCE_DIR) + "/assets/scenes/Demo.json");
  std::stringstream text;
  text << file.rdbuf();
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(text.str(), &errors)) << errors.at(0);
  h.Step(2);
  EXPECT_TRUE(h.Log().Lines().empty()) << h.Log().Texts().at(0);
  auto* fill = h.Find("Canvas/Panel/Progress/Fill")->GetComponent<Image>();
  auto* slider = h.Find("Canvas/Panel/Slider")->GetComponent<Slider>();
  ASSERT_NE(fill->sprite.Get(), nullptr);
  // The button's click moves the slider, whose change fills the bar.
  h.Find("Canvas/Panel/Button")->GetComponent<Button>()->Click();
  EXPECT_FLOAT_EQ(slider->value, 1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);
  EXPECT_FLOAT_EQ(h.Find("Canvas/Faded")->GetComponent<UIGroup>()->alpha, 1);
  // The camera's colour shows where nothing is drawn.
  EXPECT_TRUE(Near(Pixel(700, 10), {0x5b / 255.0f, 0x8f / 255.0f, 0xd6 / 255.0f, 1}));
}

}  // namespace
}  // namespace kp::test
