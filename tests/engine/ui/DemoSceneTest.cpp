// The demo scene builds without errors, draws each of its parts and speaks one language at a time.
#include <fstream>
#include <sstream>

#include "tests/support/UITestSupport.h"

#include "engine/l10n/LocalizationManager.h"
#include "engine/render/SpriteRenderer.h"

namespace kp::test {
namespace {

std::string DemoText() {
  std::ifstream file(std::string(KP_SOURCE_DIR) + "/assets/scenes/Demo.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(DemoSceneTest, BuildsAndDraws) {
  Harness h;
  LocalizationManager::Get().SetCurrentLanguage("English");
  std::vector<std::string> errors;
  ASSERT_TRUE(h.BuildScene(DemoText(), &errors)) << errors.at(0);
  h.Step(2);
  EXPECT_TRUE(h.Log().Lines().empty()) << h.Log().Texts().at(0);
  auto* fill = h.Find("Canvas/Panel/Progress/Fill")->GetComponent<Image>();
  auto* slider = h.Find("Canvas/Panel/Slider")->GetComponent<Slider>();
  auto* group = h.Find("Canvas/Faded")->GetComponent<UIGroup>();
  ASSERT_NE(fill->sprite.Get(), nullptr);
  // The leaf button's click moves the slider, whose change fills the bar, and lifts the group.
  h.Find("Canvas/Panel/Button")->GetComponent<Button>()->Click();
  EXPECT_FLOAT_EQ(slider->value, 1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  // The coral one empties the bar and fades the group again; the unavailable one does nothing.
  h.Find("Canvas/Panel/Reset Button")->GetComponent<Button>()->Click();
  EXPECT_FLOAT_EQ(fill->fillAmount, 0);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  h.Find("Canvas/Panel/Off Button")->GetComponent<Button>()->Click();
  EXPECT_FLOAT_EQ(fill->fillAmount, 0);
  // The sky picture lies behind the sprites and the widgets: its top colour shows above the title.
  h.Step();
  EXPECT_TRUE(Near(Pixel(700, 10), {0x5e / 255.0f, 0xc8 / 255.0f, 0xf2 / 255.0f, 1}, 0.03f));
}

TEST(DemoSceneTest, ShowsTheCurrentLanguageOnly) {
  struct Case {
    const char* language;
    const char* title;
    const char* button;
  };
  for (const Case& c :
       {Case{"English", "Widget gallery", "Fill the bar"}, Case{"Russian", "Галерея виджетов", "Заполнить"}}) {
    Harness h;
    LocalizationManager::Get().SetCurrentLanguage(c.language);
    std::vector<std::string> errors;
    ASSERT_TRUE(h.BuildScene(DemoText(), &errors)) << errors.at(0);
    h.Step();
    EXPECT_EQ(h.Find("Canvas/Title/Label")->GetComponent<Text>()->GetText(), c.title) << c.language;
    EXPECT_EQ(h.Find("Canvas/Panel/Button/Label")->GetComponent<Text>()->GetText(), c.button) << c.language;
  }
}

}  // namespace
}  // namespace kp::test
