// The home screen, the launch popups and the Balloons game on the screen shapes of tablets and phones, both ways up
// (4:3, 16:10, 16:9, 19.5:9): what matters is inside the screen and the background covers it.
#include <algorithm>
#include <cmath>

#include "app/game/ScreenShapeEvent.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "tests/support/BalloonsTestSupport.h"

namespace kp::test {
namespace {

constexpr float kSlack = 0.5f;  // pixels of rounding

// World rectangle the main camera shows.
Rect CameraView() {
  Camera* camera = Camera::Main();
  const float halfHeight = camera->orthographicSize;
  const float halfWidth = halfHeight * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
  const Vec3 c = camera->GetTransform().Position();
  return {c.x - halfWidth, c.y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string Show(const Rect& r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
         std::to_string(r.height) + ")";
}

class ScreenShapesTest : public ::testing::TestWithParam<const char*> {
 protected:
  Rect ScreenRect() { return {0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }
  Rect WidgetRect(GameScene& game, const std::string& path) {
    SceneObject* o = game.h.Find(path);
    EXPECT_TRUE(o) << path;
    return o ? dynamic_cast<RectTransform&>(o->GetTransform()).ScreenRect() : Rect{};
  }
};

TEST_P(ScreenShapesTest, BalloonsShowsTheWholePictureWithNothingBareAround) {
  if (DemoDir().empty()) GTEST_SKIP() << "no demo media (scripts/make-demo-content makes it)";
  GameScene game(GetParam());
  Harness& h = game.h;
  ASSERT_TRUE(game.Open("Balloons"));
  ASSERT_TRUE(game.WaitForRound());
  const Rect view = CameraView();
  const Rect design{-13.66f, -10.24f, 27.32f, 20.48f};
  EXPECT_TRUE(Inside(design, view, 1e-3f)) << "the designed picture is all on screen: " << Show(view);

  auto bounds = [&](const std::string& path) { return h.Find(path)->GetComponent<SpriteRenderer>()->Bounds(); };
  // The sky and the hills, with their mirrored copies, reach past both sides and the bottom.
  for (const char* layer : {"Sky", "Hills"}) {
    SCOPED_TRACE(layer);
    const std::string base = std::string("Balloons/Graphics/") + layer;
    const Rect left = bounds(base + " Left"), middle = bounds(base), right = bounds(base + " Right");
    EXPECT_LE(left.x + left.width, middle.x + 1e-3f);
    EXPECT_GE(right.x, middle.x + middle.width - 1e-3f);
    EXPECT_LE(left.x, view.x);
    EXPECT_GE(right.x + right.width, view.x + view.width);
    EXPECT_LE(middle.y, view.y + 1e-3f) << "down to the screen's bottom";
  }
  // Above the sky picture only the camera's clear colour shows: the sky's top colour.
  const Color clear = Camera::Main()->backgroundColor;
  EXPECT_NEAR(clear.r * 255, 0x5E, 0.5f);
  EXPECT_NEAR(clear.g * 255, 0xC8, 0.5f);
  EXPECT_NEAR(clear.b * 255, 0xF2, 0.5f);

  EXPECT_TRUE(Inside(bounds("Balloons/Graphics/Sun/Sun Face"), view, 1e-3f)) << "the sun is not cut";
  for (SceneObject* balloon : game.Balloons(*game.Round())) {
    const Rect r = balloon->GetComponent<SpriteRenderer>()->Bounds();
    EXPECT_TRUE(Inside({r.x, r.y + r.height / 2, r.width, r.height / 2}, view, 1e-3f))
        << "balloon body " << Show(r) << " on screen " << Show(view);
  }
  EXPECT_TRUE(Inside(WidgetRect(game, "Canvas/HomeButton"), ScreenRect(), kSlack));
}

TEST_P(ScreenShapesTest, HomeKeepsItsButtonsListAndPopupsOnScreen) {
  if (DemoDir().empty() || !std::filesystem::exists(DemoDir() + "/content/catalog.json"))
    GTEST_SKIP() << "no demo media and content (scripts/make-demo-content makes them)";
  GameScene game(GetParam());
  ASSERT_TRUE(game.Open("Home"));
  // The catalogue loads asynchronously: wait for the first cards.
  ASSERT_TRUE(StepUntil(game.h, [&] {
    SceneObject* content = game.h.Find("Canvas/Episodes/Content");
    return content && !content->GetTransform().Children().empty();
  })) << testing::PrintToString(game.h.Log().Texts());
  game.h.StepSeconds(0.5);
  const Rect screen = ScreenRect();
  EXPECT_TRUE(Inside(screen, WidgetRect(game, "Canvas/Background"), kSlack)) << "the sky covers the screen";
  for (const char* path : {"Canvas/TopBar/LanguageButton", "Canvas/TopBar/GamesButton", "Canvas/TopBar/ParentsButton",
                           "Canvas/SocialBanner", "Canvas/LanguagePopup/Window", "Canvas/ParentsPanel/Window",
                           "Canvas/ParentalGate/Window"}) {
    const Rect r = WidgetRect(game, path);
    EXPECT_TRUE(Inside(r, screen, kSlack)) << path << " " << Show(r) << " on " << GetParam();
  }
  // The list spans the width and stays below the top bar; its first card is whole.
  const Rect list = WidgetRect(game, "Canvas/Episodes");
  const Rect bar = WidgetRect(game, "Canvas/TopBar");
  EXPECT_TRUE(Inside({screen.x, list.y, screen.width, list.height}, screen, kSlack)) << Show(list);
  EXPECT_GE(list.y, bar.y + bar.height - kSlack) << "the list clears the top bar";
  SceneObject* content = game.h.Find("Canvas/Episodes/Content");
  ASSERT_TRUE(content);
  ASSERT_FALSE(content->GetTransform().Children().empty());
  Rect first{1e9f, 0, 0, 0};
  for (Transform* card : content->GetTransform().Children()) {
    auto* rect = dynamic_cast<RectTransform*>(card);
    if (rect && card->GetObject().IsActiveInHierarchy() && rect->ScreenRect().x < first.x) first = rect->ScreenRect();
  }
  EXPECT_TRUE(Inside(first, screen, kSlack)) << "first card " << Show(first);

  // The top bar keeps its design sizes: targets of at least 160 canvas units on every shape.
  const float unit = game.h.Find("Canvas")->GetComponent<Canvas>()->ScaleFactor();
  for (const char* path :
       {"Canvas/TopBar/LanguageButton", "Canvas/TopBar/GamesButton", "Canvas/TopBar/ParentsButton"}) {
    const Rect r = WidgetRect(game, path);
    EXPECT_GE(std::min(r.width, r.height) / unit, 160 - 0.5f) << path;
  }
  // Upright, the cards grow to use the width (the next one peeking in at the side) and the list sits
  // below the middle, within the thumb's reach; lying down they keep the design's 880 x 660.
  const bool isPortrait = screen.height > screen.width;
  if (isPortrait) {
    EXPECT_GE(first.width, 0.64f * screen.width) << "first card " << Show(first);
    const float middle = first.y + first.height / 2;
    EXPECT_GE(middle, 0.5f * screen.height) << Show(first);
    EXPECT_LE(middle, 0.7f * screen.height) << Show(first);
    EXPECT_LT(first.x + first.width + 48 * unit, screen.width) << "the next card shows at the side";
  } else {
    EXPECT_NEAR(first.width / unit, 880, 1);
    EXPECT_NEAR(first.height / unit, 660, 1);
  }
}

// The launch scene's download and failure popups, grown to full size, fit every shape: its canvas
// keeps the home canvas's safe area.
TEST_P(ScreenShapesTest, TheLaunchPopupsFitTheScreen) {
  if (DemoDir().empty()) GTEST_SKIP() << "no demo media (scripts/make-demo-content makes it)";
  GameScene game(GetParam());
  game.h.GetEngine().Assets().Mount(DemoDir());
  auto& scenes = game.h.GetEngine().Scenes();
  ASSERT_TRUE(scenes.LoadBuildList(game.h.GetEngine().Assets().ResolvePath("build.json")));
  ASSERT_TRUE(scenes.LoadScene("Preloader"));
  game.h.Step();
  const Rect screen = ScreenRect();
  for (const char* path : {"Canvas/DownloadPopup/Window", "Canvas/FailedPopup/Window"}) {
    Transform& window = game.h.Find(path)->GetTransform();
    window.SetLocalScale({1, 1, 1});
    const Rect r = WidgetRect(game, path);
    EXPECT_TRUE(Inside(r, screen, kSlack)) << path << " " << Show(r) << " on " << GetParam();
  }
}

// A phone held upright (6.1" at 19.5:9, 1080x2340) gets each round from its tall template: every
// balloon at least 11 mm wide there (one row of eight would be 7 mm), their tap targets apart by at
// least 48 design units, in two staggered rows, all on screen; landscape and tablets keep the
// designed one row.
TEST(BalloonsOnAPhone, UprightEveryRoundsBalloonsAreAtLeastElevenMillimetresWide) {
  if (DemoDir().empty()) GTEST_SKIP() << "no demo media (scripts/make-demo-content makes it)";
  for (const char* size : {"1080x2340", "2340x1080", "1366x1024"}) {
    SCOPED_TRACE(size);
    GameScene game(size);
    Harness& h = game.h;
    ASSERT_TRUE(game.Open("Balloons"));
    ASSERT_TRUE(game.WaitForRound());
    const bool isUpright = Screen::Height() > Screen::Width();
    EXPECT_EQ(game.Round()->name, isUpright ? "Round 6 Tall" : "Round 6");
    if (!isUpright) continue;
    const float width = static_cast<float>(Screen::Width()), height = static_cast<float>(Screen::Height());
    const float screenMillimetres = 6.1f * 25.4f * width / std::sqrt(width * width + height * height);
    const Rect view = CameraView();
    const float millimetresPerUnit = screenMillimetres / view.width;
    const float designUnit = view.width / 2732;  // the design's width fills the upright screen
    for (int count = 4; count <= 8; ++count) {
      SCOPED_TRACE(count);
      while (SceneObject* earlier = game.Round()) {  // the round in play goes first
        SceneObject::Destroy(earlier);
        h.Step();
      }
      auto* chooser = h.Find("Balloons/Rounds/Round " + std::to_string(count))->GetComponent<app::ScreenShapeEvent>();
      ASSERT_TRUE(chooser);
      chooser->Invoke();
      ASSERT_TRUE(game.WaitForRound());
      SceneObject* round = game.Round();
      ASSERT_EQ(round->name, "Round " + std::to_string(count) + " Tall");
      const std::vector<SceneObject*> balloons = game.Balloons(*round);
      ASSERT_EQ(balloons.size(), static_cast<size_t>(count));
      std::vector<float> rows;
      for (size_t i = 0; i < balloons.size(); ++i) {
        const Rect r = balloons[i]->GetComponent<SpriteRenderer>()->Bounds();
        EXPECT_GE(r.width * millimetresPerUnit, 11.0f) << "balloon " << i + 1 << " " << Show(r);
        EXPECT_TRUE(Inside({r.x, r.y + r.height / 2, r.width, r.height / 2}, view, 1e-3f)) << "balloon " << i + 1;
        rows.push_back(r.y);
        const auto* circle = balloons[i]->GetComponent<CircleCollider2D>();
        const Transform& t = balloons[i]->GetTransform();
        const Vec3 centre = t.TransformPoint({circle->offset.x, circle->offset.y, 0});
        EXPECT_GE(2 * circle->radius * t.LossyScale().x * millimetresPerUnit, 11.0f) << "its tap target too";
        for (size_t j = 0; j < i; ++j) {
          const auto* other = balloons[j]->GetComponent<CircleCollider2D>();
          const Transform& o = balloons[j]->GetTransform();
          const Vec3 at = o.TransformPoint({other->offset.x, other->offset.y, 0});
          const float gap = std::hypot(centre.x - at.x, centre.y - at.y) - circle->radius * t.LossyScale().x -
                            other->radius * o.LossyScale().x;
          EXPECT_GE(gap, 48 * designUnit) << "balloons " << j + 1 << " and " << i + 1;
        }
      }
      const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
      EXPECT_GT(*high - *low, 4.0f) << "two rows";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesTest,
                         ::testing::Values("1024x768", "768x1024", "1280x800", "800x1280", "1280x720", "720x1280",
                                           "1300x600", "600x1300"),
                         [](const auto& testInfo) { return std::string("Size") + testInfo.param; });

}  // namespace
}  // namespace kp::test
