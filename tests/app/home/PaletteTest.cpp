// The shipped home scene as drawn, read back from the screen: labels on coloured buttons keep a
// contrast of at least 4.5 : 1, coloured pictures are drawn in their own colour (not tinted a second
// time), and targets and labels keep their design sizes in both languages.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/support/HomeSceneSupport.h"

namespace kp::test {
namespace {

float Luminance(Color c) {
  auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

float Contrast(Color a, Color b) {
  float la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05f) / (lb + 0.05f);
}

Color Quantized(Color c) {
  auto q = [](float v) { return std::round(v * 255) / 255; };
  return {q(c.r), q(c.g), q(c.b), 1};
}

// Within a screen rectangle: the commonest colour (the background) and, of the others, the one that
// stands out from it most (the lettering).
struct Lettering {
  Color background, ink;
  float contrast = 0;
};

Lettering Measure(Rect r) {
  std::map<std::tuple<int, int, int>, int> counts;
  std::vector<Color> seen;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); y += 1)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); x += 2) {
      Color c = Quantized(Screen::ReadPixel(x, y));
      ++counts[{std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255)}];
      seen.push_back(c);
    }
  if (counts.empty()) return {};
  auto commonest =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  Lettering out;
  auto [r8, g8, b8] = commonest->first;
  out.background = {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, 1};
  for (const Color& c : seen)
    if (float k = Contrast(c, out.background); k > out.contrast) {
      out.contrast = k;
      out.ink = c;
    }
  return out;
}

std::string Hex(Color c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255)),
                static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
  return text;
}

class PaletteTest : public HomeSceneTest {
 protected:
  Rect ScreenRectOf(const std::string& path) {
    SceneObject* o = h.Find(path);
    EXPECT_TRUE(o) << path;
    return o ? dynamic_cast<RectTransform&>(o->GetTransform()).ScreenRect() : Rect{};
  }
  float DesignWidth(const std::string& path) {
    return dynamic_cast<RectTransform&>(h.Find(path)->GetTransform()).Size().x;
  }
  // Through the real flows, as a grown-up would: the gate, then (with the year) the panel.
  void OpenGate() {
    Tap("Canvas/TopBar/ParentsButton");
    h.StepSeconds(0.5);
  }
  void OpenPanel() {
    OpenGate();
    for (char c : std::string("1980")) Tap(std::string("Canvas/ParentalGate/Window/Key") + c);
    h.StepSeconds(0.6);
  }
};

class PaletteInBothLanguages : public PaletteTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PaletteInBothLanguages, PanelLabelsAreLegibleAtTheirFullSize) {
  OpenHome(GetParam());
  if (HasFatalFailure() || IsSkipped()) return;
  OpenPanel();
  for (const char* button : {"TermsButton", "PrivacyButton", "SupportButton", "ExitButton"}) {
    const std::string label = std::string("Canvas/ParentsPanel/Window/") + button + "/Label";
    SCOPED_TRACE(label);
    // The words fit the label at 64 units: no shrinking towards the 48 floor.
    auto* text = h.Find(label)->GetComponent<Text>();
    EXPECT_LE(text->PreferredSize().x, DesignWidth(label)) << text->GetText();
    Rect r = ScreenRectOf(label);
    Lettering l = Measure({r.x, r.y + r.height * 0.2f, r.width, r.height * 0.6f});
    EXPECT_GE(l.contrast, 4.5f) << Hex(l.ink) << " on " << Hex(l.background);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PaletteInBothLanguages, ::testing::Values("English", "Russian"));

TEST_F(PaletteTest, ColouredPicturesAreDrawnInTheirOwnColour) {
  OpenHome();
  if (HasFatalFailure() || IsSkipped()) return;
  // The focused card's ring: the sun itself, not sun on sun.
  SceneObject* ring = nullptr;
  for (Transform* card : h.Find("Canvas/Episodes/Content")->GetTransform().Children())
    if (Transform* r = card->Find("Highlight/Ring"); r && card->GetObject().IsActiveInHierarchy())
      if (!ring || r->GetObject().GetComponent<Graphic>()->color.a >= ring->GetComponent<Graphic>()->color.a)
        ring = &r->GetObject();
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->GetComponent<Graphic>()->color, (Color{1, 1, 1, 1})) << "the ring picture is sun already";
  OpenGate();
  // The delete key: sun #FFC93C with its ink sign, as the gate's design has it.
  Rect key = ScreenRectOf("Canvas/ParentalGate/Window/Delete");
  Color face = Quantized(
      Screen::ReadPixel(static_cast<int>(key.x + key.width * 0.2f), static_cast<int>(key.y + key.height / 2)));
  EXPECT_EQ(Hex(face), "#FFC93C");
  Lettering sign = Measure(key);
  EXPECT_GE(sign.contrast, 4.5f) << Hex(sign.ink) << " on " << Hex(sign.background);
}

TEST_F(PaletteTest, TheRussianBannerAtRestIsAFullSizeTarget) {
  OpenHome("Russian");
  if (HasFatalFailure() || IsSkipped()) return;
  Rect badge = ScreenRectOf("Canvas/SocialBanner/Button/Badge");
  const float scale = h.Find("Canvas")->GetComponent<Canvas>()->ScaleFactor();
  EXPECT_GE(badge.width / scale, 160 - 0.5f);
  EXPECT_GE(badge.height / scale, 160 - 0.5f);
}

TEST_F(PaletteTest, TheUnselectedFlagKeepsAFrameOnTheWhiteWindow) {
  OpenHome();
  if (HasFatalFailure() || IsSkipped()) return;
  Tap("Canvas/TopBar/LanguageButton");
  h.StepSeconds(0.5);
  // Just outside the flag's white rim, between it and the window: not white.
  Rect flag = ScreenRectOf("Canvas/LanguagePopup/Window/RussianButton");
  const float scale = h.Find("Canvas")->GetComponent<Canvas>()->ScaleFactor();
  Color frame = Screen::ReadPixel(static_cast<int>(flag.x + flag.width / 2), static_cast<int>(flag.y - 6 * scale));
  EXPECT_GE(Contrast(frame, {1, 1, 1, 1}), 1.3f) << Hex(frame);
}

}  // namespace
}  // namespace kp::test
