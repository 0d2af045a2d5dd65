// Widgets drawn on the headless screen: group alpha, image fill and native size, text, layout.
#include "tests/support/UITestSupport.h"

namespace kp::test {
namespace {

using WidgetTest = UITest;

// A hangs under the outer group and B under the inner one, so B's alpha is the product of both.
// White boxes over a black screen make each colour channel equal to the resulting alpha. The
// screen has half the canvas's design resolution: B at design x 1000 to 1400 covers screen columns
// 500 to 700, hence the probe at 600.
TEST_F(WidgetTest, GroupAlphaMultipliesDownTheHierarchy) {
  SceneObject* outer = Widget("Outer", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* outerGroup = outer->AddComponent<UIGroup>();
  SceneObject* inner = Widget("Inner", outer, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* innerGroup = inner->AddComponent<UIGroup>();
  Image* a = Box("A", {0, 0, 400, 400}, kWhite, outer);
  Box("B", {1000, 0, 400, 400}, kWhite, inner);
  struct Case {
    float outer, inner, expectA, expectB;
  };
  // With 0.5 and 0.5, A shows 0.5 and B 0.5 * 0.5 = 0.25. The last case hides B through its own
  // group while A stays fully visible.
  const Case cases[] = {{1, 1, 1, 1}, {0.5f, 1, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.25f}, {0, 1, 0, 0}, {1, 0, 1, 0}};
  for (const Case& c : cases) {
    outerGroup->SetAlpha(c.outer);
    innerGroup->SetAlpha(c.inner);
    h.Step();
    EXPECT_TRUE(Near(Pixel(100, 100), {c.expectA, c.expectA, c.expectA, 1}))
        << c.outer << " " << c.inner << " " << Pixel(100, 100);
    EXPECT_TRUE(Near(Pixel(600, 100), {c.expectB, c.expectB, c.expectB, 1}))
        << c.outer << " " << c.inner << " " << Pixel(600, 100);
  }
  // The widget's own alpha multiplies too; isIgnoringParentGroups starts afresh.
  outerGroup->SetAlpha(0.5f);
  innerGroup->SetAlpha(1);
  a->SetAlpha(0.5f);
  innerGroup->isIgnoringParentGroups = true;
  h.Step();
  // A's own 0.5 times the outer group's 0.5 gives 0.25.
  EXPECT_TRUE(Near(Pixel(100, 100), {0.25f, 0.25f, 0.25f, 1}));
  EXPECT_TRUE(Near(Pixel(600, 100), kWhite));
  EXPECT_FLOAT_EQ(UIGroup::AlphaAt(*inner), 1);
  // AlphaAt covers the groups alone: A's own alpha of 0.5 is left out, otherwise this would be
  // 0.25.
  EXPECT_FLOAT_EQ(UIGroup::AlphaAt(a->GetObject()), 0.5f);
  // ... also below an invisible parent.
  outerGroup->SetAlpha(0);
  h.Step();
  EXPECT_TRUE(Near(Pixel(100, 100), kBlack));
  // B ignores its parent groups, so drawing must not skip a whole subtree just because a group
  // above it has alpha 0.
  EXPECT_TRUE(Near(Pixel(600, 100), kWhite)) << Pixel(600, 100);
}

TEST_F(WidgetTest, ImageShowsItsPictureTintedAndPreservesAspect) {
  // The second colour fills the left half. This local keeps ownership and the image gets a raw
  // pointer, so the texture has to outlive the frames drawn with it.
  auto halves = SolidTexture(64, 32, kBlue, &kRed);
  Image* image = Box("I", {0, 0, 400, 400}, kWhite);
  image->sprite = halves.get();
  h.Step();
  EXPECT_TRUE(Near(Pixel(50, 100), kRed));
  EXPECT_TRUE(Near(Pixel(150, 100), kBlue));
  image->color = {0, 1, 1, 1};  // cyan tint keeps the blue half and blacks out the red one
  h.Step();
  EXPECT_TRUE(Near(Pixel(50, 100), kBlack));
  EXPECT_TRUE(Near(Pixel(150, 100), kBlue));
  image->color = kWhite;
  image->isPreserveAspect = true;  // 2:1 inside a square: a 200 x 100 band across the middle
  h.Step();
  // The band covers screen rows 50 to 150, so the probes at rows 40 and 160 lie 10 pixels outside
  // it.
  EXPECT_TRUE(Near(Pixel(50, 100), kRed));
  EXPECT_TRUE(Near(Pixel(50, 40), kBlack));
  EXPECT_TRUE(Near(Pixel(50, 160), kBlack));
}

TEST_F(WidgetTest, FillAmountShowsPartOfTheImage) {
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    Vec2 shown, hidden;  // screen pixels; the box covers (0, 0)..(200, 200)
  };
  // Origin 0 fills from the left or from the bottom, origin 1 from the right or from the top. A
  // quarter from the right of a 200 pixel box shows columns 150 to 200, so 160 is green and 140
  // stays black.
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, {90, 100}, {110, 100}},
      {FillMethod::Horizontal, 1, 0.25f, {160, 100}, {140, 100}},
      {FillMethod::Vertical, 0, 0.5f, {100, 110}, {100, 90}},
      {FillMethod::Vertical, 1, 0.5f, {100, 90}, {100, 110}},
  };
  auto picture = SolidTexture(64, 64, kGreen);
  Image* image = Box("Bar", {0, 0, 400, 400}, kWhite);
  image->sprite = picture.get();
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.amount);
    h.Step();
    EXPECT_TRUE(Near(Pixel(static_cast<int>(c.shown.x), static_cast<int>(c.shown.y)), kGreen)) << c.amount;
    EXPECT_TRUE(Near(Pixel(static_cast<int>(c.hidden.x), static_cast<int>(c.hidden.y)), kBlack)) << c.amount;
  }
  image->SetFillAmount(0);
  h.Step();
  EXPECT_TRUE(Near(Pixel(100, 100), kBlack));
  // Amounts outside the range are clamped when set: 7 becomes 1.
  image->SetFillAmount(7);
  EXPECT_FLOAT_EQ(image->fillAmount, 1);
}

TEST_F(WidgetTest, NativeSizeIsThePicturesPixelSize) {
  auto picture = SolidTexture(64, 32, kRed);
  // The widget starts stretched over its parent, where a sizeDelta of zero means exactly the
  // parent's size.
  SceneObject* o = Widget("I", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* image = o->AddComponent<Image>();
  image->SetNativeSize();  // no picture: unchanged
  EXPECT_EQ(RectOf(o).sizeDelta, (Vec2{0, 0}));
  image->sprite = picture.get();
  image->SetNativeSize();
  EXPECT_EQ(RectOf(o).sizeDelta, (Vec2{64, 32}));
  // The anchors must collapse to one point. Left stretched, the sizeDelta of 64 x 32 would be
  // added to the parent's size instead of being the size itself.
  EXPECT_EQ(RectOf(o).anchorMax, (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(RectOf(o).LocalRect().width, 64);
}

TEST_F(WidgetTest, TextDrawsCyrillicOnceAndReusesItsPicture) {
  SceneObject* o = Widget("Label", nullptr, {0, 1}, {0, 1}, {0, 1}, {1200, 200}, {0, 0});
  auto* label = o->AddComponent<Text>();
  label->text = "Привет, мир";
  label->fontSize = 120;
  h.Step();
  // The label covers 600 x 100 screen pixels. Every second pixel both ways is sampled, so 200 lit
  // samples is a low bar that only missing glyphs should fail.
  int lit = 0;
  for (int y = 0; y < 100; y += 2)
    for (int x = 0; x < 600; x += 2)
      if (Pixel(x, y).r > 0.5f) ++lit;
  EXPECT_GT(lit, 200) << "glyphs drawn";
  int outside = 0;
  // These rows start 20 pixels below the label, and the lower threshold of 0.1 also catches faint
  // glyph edges that spill out.
  for (int y = 120; y < 300; y += 4)
    for (int x = 0; x < 600; x += 4)
      if (Pixel(x, y).r > 0.1f) ++outside;
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(label->RenderCount(), 1);
  h.Step(3);
  label->color = kRed;  // colour and alpha need no new picture
  label->SetAlpha(0.5f);
  h.Step();
  EXPECT_EQ(label->RenderCount(), 1);
  label->SetText("Пока");
  h.Step(2);
  // One more picture for the new text, although two frames were drawn since.
  EXPECT_EQ(label->RenderCount(), 2);
  Vec2 size = label->PreferredSize();
  EXPECT_GT(size.x, 100);
  EXPECT_GT(size.y, 100);
}

TEST_F(WidgetTest, TextAlignsInsideItsRectangle) {
  struct Case {
    TextAnchor alignment;
    int litColumnFrom, litColumnTo;  // where glyphs may be (screen x)
  };
  const Case cases[] = {{TextAnchor::MiddleLeft, 0, 200}, {TextAnchor::MiddleRight, 400, 600}};
  SceneObject* o = Widget("Label", nullptr, {0, 1}, {0, 1}, {0, 1}, {1200, 400}, {0, 0});
  auto* label = o->AddComponent<Text>();
  label->text = "Да";
  label->fontSize = 100;
  for (const Case& c : cases) {
    label->alignment = c.alignment;
    h.Step();
    // The label is 600 x 200 screen pixels. Besides the column range, lit pixels must lie strictly
    // between rows 60 and 140, around the middle row 100, which checks the vertical centring as
    // well.
    int inside = 0, elsewhere = 0;
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 600; x += 2) {
        if (Pixel(x, y).r <= 0.5f) continue;
        (x >= c.litColumnFrom && x < c.litColumnTo && y > 60 && y < 140 ? inside : elsewhere)++;
      }
    EXPECT_GT(inside, 50) << static_cast<int>(c.alignment);
    EXPECT_EQ(elsewhere, 0) << static_cast<int>(c.alignment);
  }
}

// A translation that runs longer than its label: with minFontSize it is drawn smaller on one line,
// but never below that size (it wraps instead).
TEST_F(WidgetTest, ALabelWithAMinimumSizeShrinksToOneLineBeforeItWraps) {
  struct Case {
    int minFontSize;
    bool isOneLine;
  };
  // Size 0 turns shrinking off, so the text wraps at 64. With 40 as the limit a size that fits on
  // one line is found, while even 62 is too wide and the text wraps.
  const Case cases[] = {{0, false}, {40, true}, {62, false}};
  SceneObject* o = Widget("Label", nullptr, {0, 1}, {0, 1}, {0, 1}, {1000, 300}, {0, 0});
  auto* label = o->AddComponent<Text>();
  label->text = "Политика конфиденциальности";
  label->fontSize = 64;
  for (const Case& c : cases) {
    label->minFontSize = c.minFontSize;
    h.Step();
    // The label is 500 x 150 screen pixels. The scan goes 20 columns further, so text running past
    // the right edge is noticed.
    int lowestLit = -1, rightmostLit = -1;
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 520; ++x)
        if (Pixel(x, y).r > 0.5f) lowestLit = std::max(lowestLit, y), rightmostLit = std::max(rightmostLit, x);
    // Without this guard an empty label would leave lowestLit at -1 and pass as a single line.
    ASSERT_GT(lowestLit, 0) << c.minFontSize;
    // Font size 64 is 32 screen pixels, so one line ends above row 45 and a second line reaches
    // below it.
    EXPECT_EQ(lowestLit < 45, c.isOneLine) << c.minFontSize << ": lowest lit row " << lowestLit;
    EXPECT_LT(rightmostLit, 500) << c.minFontSize << ": inside the label";
    if (c.isOneLine) {
      // Guards against shrinking further than needed: the line must still use over 400 of the 500
      // columns.
      EXPECT_GT(rightmostLit, 400) << "as large as still fits";
    }
  }
}

TEST_F(WidgetTest, AVeryLongTextIsLaidOutOnlyAsFarAsALabelCanShow) {
  SceneObject* o = Widget("Label", nullptr, {0, 1}, {0, 1}, {0, 1}, {1200, 200}, {0, 0});
  auto* label = o->AddComponent<Text>();
  label->fontSize = 40;
  // This is the text as it should look after the cut: 4096 letters and an ellipsis. The longer
  // text below starts with the same letters, so it must measure exactly the same.
  label->text = std::string(4096, 'w') + "\u2026";
  Vec2 capped = label->PreferredSize();
  // 80,000 characters of Cyrillic (two bytes each) once took seconds and a gigabyte to wrap.
  std::string longText;
  // Each pass adds one letter of two UTF-8 bytes, so the text ends up 80,000 bytes long.
  for (int i = 0; i < 40000; ++i) longText += "ж";
  label->text = std::string(4096, 'w') + longText;
  EXPECT_EQ(label->PreferredSize(), capped);
  label->text = longText;
  h.Step();
  EXPECT_EQ(label->RenderCount(), 1);
  EXPECT_GT(label->PreferredSize().x, 0);
}

TEST_F(WidgetTest, MissingFontIsReportedOnce) {
  SceneObject* o = Widget("Label", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
  auto* label = o->AddComponent<Text>();
  label->text = "x";
  label->font = "/nowhere/font.ttf";
  // Three frames try to draw the label, yet the failure may be logged only once.
  h.Step(3);
  EXPECT_EQ(h.Log().Lines().size(), 1u);
  EXPECT_TRUE(h.Log().ContainsPrefix("Text on 'Label': cannot open the font '/nowhere/font.ttf'"));
}

TEST_F(WidgetTest, VerticalLayoutStacksActiveChildren) {
  SceneObject* list = &Box("List", {100, 100, 600, 1000}, {0, 0, 0, 0})->GetObject();
  auto* layout = list->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom.
  layout->padding = {10, 30, 20, 0};
  layout->spacing = 10;
  layout->childAlignment = TextAnchor::UpperCenter;
  SceneObject* a = Widget("A", list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
  SceneObject* hidden = Widget("Hidden", list, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 500});
  SceneObject* b = Widget("B", list, {0, 0}, {0, 0}, {0, 0}, {300, 50});
  // If the hidden child were counted, its 500 height and one more spacing would push B down by
  // 510.
  hidden->SetActive(false);
  // Lays the list out at once, so the positions can be read without stepping a frame.
  LayoutRebuilder::ForceRebuild(RectOf(list));
  // Design pixels from the canvas's top left: the list starts at (100, 100); the inner area
  // runs from x 110 to 670 (560 wide) and starts 20 below the top.
  auto designRect = [](SceneObject* o) {
    Rect s = RectOf(o).ScreenRect();
    return Rect{s.x * 2, s.y * 2, s.width * 2, s.height * 2};
  };
  // A and B have different anchors and pivots, and the layout has to place both correctly all the
  // same. A lands at (290, 120) and B at (240, 230).
  Rect ra = designRect(a), rb = designRect(b);
  EXPECT_NEAR(ra.x, 110 + (560 - 200) / 2.0f, 0.01f);
  EXPECT_NEAR(ra.y, 120, 0.01f);
  EXPECT_NEAR(ra.height, 100, 0.01f);
  EXPECT_NEAR(rb.x, 110 + (560 - 300) / 2.0f, 0.01f);
  EXPECT_NEAR(rb.y, 120 + 100 + 10, 0.01f);
  EXPECT_NEAR(rb.width, 300, 0.01f);

  layout->isControllingChildWidth = true;
  layout->childAlignment = TextAnchor::LowerLeft;
  hidden->SetActive(true);
  h.Step();  // the canvas re-runs layout every frame
  ra = designRect(a);
  Rect rh = designRect(hidden);
  rb = designRect(b);
  EXPECT_NEAR(ra.x, 110, 0.01f);
  EXPECT_NEAR(ra.width, 560, 0.01f);
  // Stacked upwards from the list's bottom edge at 1100, B covers 1050 to 1100, Hidden 540 to 1040
  // and A 430 to 530.
  EXPECT_NEAR(rb.y + rb.height, 1100, 0.01f);  // the block sits at the bottom (no bottom padding)
  EXPECT_NEAR(rh.y + rh.height + 10, rb.y, 0.01f);
  EXPECT_NEAR(ra.y + ra.height + 10, rh.y, 0.01f);
  // The sum is 690: top padding, the three heights and two spacings, independent of the list's own
  // height of 1000.
  EXPECT_EQ(layout->PreferredSize().y, 20 + 100 + 10 + 500 + 10 + 50);
}

TEST_F(WidgetTest, HorizontalLayoutPlacesChildrenAcross) {
  SceneObject* row = &Box("Row", {0, 0, 1000, 200}, {0, 0, 0, 0})->GetObject();
  auto* layout = row->AddComponent<HorizontalLayoutGroup>();
  layout->spacing = 20;
  layout->childAlignment = TextAnchor::MiddleRight;
  SceneObject* a = Widget("A", row, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100});
  SceneObject* b = Widget("B", row, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 50});
  h.Step();
  // These are screen pixels, half the design values: B covers 400 to 500, the spacing of 20
  // becomes 10, and A covers 340 to 390.
  Rect ra = RectOf(a).ScreenRect(), rb = RectOf(b).ScreenRect();
  EXPECT_NEAR(rb.x + rb.width, 500, 0.01f);
  EXPECT_NEAR(ra.x + ra.width + 10, rb.x, 0.01f);
  EXPECT_NEAR(rb.y, 50 - 12.5f, 0.01f);  // centred across: (200 - 50) / 2 design pixels
}

}  // namespace
}  // namespace kp::test
