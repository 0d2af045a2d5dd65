#include "engine/review/ReviewDialog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIGroup.h"

namespace kp {

namespace {

constexpr Color kSurface{1, 1, 1, 1};
constexpr Color kInk{0x1F / 255.0f, 0x2A / 255.0f, 0x44 / 255.0f, 1};
constexpr Color kSun{0xFF / 255.0f, 0xC9 / 255.0f, 0x3C / 255.0f, 1};
constexpr Color kCoral{0xFF / 255.0f, 0x6B / 255.0f, 0x6B / 255.0f, 1};
// Popups show and hide in 0.2 s; the fades count unscaled time, so a game paused by its time scale
// still sees the dialog come and go (the dialog itself pauses nothing).
constexpr float kFadeSeconds = 0.2f;

// Set by the localization module, which sits above this library and knows the current language.
std::function<ReviewDialogTexts()>& TextSource() {
  static std::function<ReviewDialogTexts()> source;
  return source;
}

// A white rounded square with soft edges, drawn sliced: corners of the given radius.
std::unique_ptr<Texture> RoundedPicture(int radius) {
  int size = radius * 2 + 2;
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  float r = static_cast<float>(radius);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance outside the rounded shape, from the pixel centre.
      float cx = std::clamp(static_cast<float>(x) + 0.5f, r, static_cast<float>(size) - r);
      float cy = std::clamp(static_cast<float>(y) + 0.5f, r, static_cast<float>(size) - r);
      float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      uint32_t a = static_cast<uint32_t>(std::lround(coverage * 255));
      pixels[static_cast<size_t>(y) * size + x] = (a << 24) | 0x00ffffffu;
    }
  return Texture::CreateFromPixels(size, size, PixelFormat::Bgra32, pixels.data(), size * 4);
}

// A five-pointed star in sun with an ink outline: sun alone on the white window is 1.5 : 1, the
// outline (14 : 1) gives the icon the contrast it needs. Soft edges; size pixels square.
std::unique_ptr<Texture> StarPicture(int size, float outline) {
  constexpr float kPi = 3.14159265f;
  const float outer = static_cast<float>(size) * 0.5f - 1.0f, inner = outer * 0.42f;
  const float centre = static_cast<float>(size) * 0.5f;
  Vec2 corners[10];
  for (int i = 0; i < 10; ++i) {
    const float angle = -kPi / 2 + static_cast<float>(i) * kPi / 5;
    const float radius = i % 2 ? inner : outer;
    // A little below the middle: the star's weight sits in its upper points.
    corners[i] = {centre + radius * std::cos(angle), centre + 0.06f * outer + radius * std::sin(angle)};
  }
  auto distanceOutside = [&](float x, float y) {
    float nearest = 1e9f;
    bool isInside = false;
    for (int i = 0, j = 9; i < 10; j = i++) {
      const Vec2 a = corners[j], b = corners[i];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) isInside = !isInside;
      const float ex = b.x - a.x, ey = b.y - a.y;
      const float t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      const float dx = x - a.x - t * ex, dy = y - a.y - t * ey;
      nearest = std::min(nearest, std::sqrt(dx * dx + dy * dy));
    }
    return isInside ? -nearest : nearest;
  };
  auto channel = [](float ink, float sun, float share) {
    return static_cast<uint32_t>(std::lround((ink + (sun - ink) * share) * 255));
  };
  std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = distanceOutside(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      const float sunShare = std::clamp(-d - outline + 0.5f, 0.0f, 1.0f);
      const uint32_t a = static_cast<uint32_t>(std::lround(coverage * 255));
      const uint32_t r = channel(kInk.r, kSun.r, sunShare), g = channel(kInk.g, kSun.g, sunShare),
                     b = channel(kInk.b, kSun.b, sunShare);
      pixels[static_cast<size_t>(y) * size + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  return Texture::CreateFromPixels(size, size, PixelFormat::Bgra32, pixels.data(), size * 4);
}

RectTransform& RectOf(SceneObject* o) { return static_cast<RectTransform&>(o->GetTransform()); }

SceneObject* Place(const char* name, SceneObject* parent, Vec2 anchor, Vec2 size, Vec2 position) {
  SceneObject* o = RectTransform::CreateObject(name, &parent->GetTransform());
  RectTransform& rt = RectOf(o);
  rt.anchorMin = rt.anchorMax = anchor;
  rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = size;
  rt.anchoredPosition = position;
  return o;
}

Text* Label(SceneObject* parent, const std::string& text, int fontSize, Color color) {
  SceneObject* o = Place("Label", parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectOf(o).anchorMin = {0, 0};
  RectOf(o).anchorMax = {1, 1};
  auto* label = o->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  label->color = color;
  label->isRaycastTarget = false;
  return label;
}

// Holds the dialog's pictures and its closing callback; the dialog is this object's subtree.
class ReviewDialogView : public Component {
 public:
  std::function<void()> closed;
  std::unique_ptr<Texture> rounded;
  std::unique_ptr<Texture> star;
  Ref<UIGroup> group;

  // Fades out, swallowing touches until it is gone, then reports the close.
  void Close() {
    if (isClosed) return;
    isClosed = true;
    UIGroup* g = group.Get();
    if (!g || !TweenEngine::Current()) {
      Finish();
      return;
    }
    g->SetInteractable(false);
    Ref<ReviewDialogView> self(this);
    TweenAlpha(*g, 0.0f, kFadeSeconds).SetUpdate(true).OnComplete([self] {
      if (ReviewDialogView* view = self.Get()) view->Finish();
    });
  }

 private:
  void Finish() {
    SceneObject::Destroy(&GetObject());
    if (auto done = std::move(closed)) done();
  }
  bool isClosed = false;
};

}  // namespace

void ReviewDialog::SetTextSource(std::function<ReviewDialogTexts()> source) { TextSource() = std::move(source); }

bool ReviewDialog::CanShow() { return Screen::IsAvailable(); }

void ReviewDialog::Show(std::function<void()> closed) {
  const ReviewDialogTexts texts = TextSource() ? TextSource()() : ReviewDialogTexts{};
  SceneObject* root = RectTransform::CreateObject("ReviewDialog");
  auto* view = root->AddComponent<ReviewDialogView>();
  view->closed = std::move(closed);
  view->rounded = RoundedPicture(64);
  view->star = StarPicture(192, 12);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = 30000;  // above every scene canvas, the screen fader included
  canvas->matchWidthOrHeight = 0.5f;
  root->AddComponent<UIRaycaster>();
  auto* group = root->AddComponent<UIGroup>();
  view->group = group;
  if (TweenEngine::Current()) {
    group->SetAlpha(0.0f);
    TweenAlpha(*group, 1.0f, kFadeSeconds).SetUpdate(true);
  }
  Ref<ReviewDialogView> self(view);
  auto close = [self] {
    if (self) self->Close();
  };

  // A dimmed screen that takes every tap, so nothing below reacts while the dialog is open.
  SceneObject* backdrop = Place("Backdrop", root, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectOf(backdrop).anchorMin = {0, 0};
  RectOf(backdrop).anchorMax = {1, 1};
  backdrop->AddComponent<Image>()->color = {0, 0, 0, 0.6f};

  SceneObject* window = Place("Window", root, {0.5f, 0.5f}, {1600, 900}, {0, 0});
  auto* surface = window->AddComponent<Image>();
  surface->sprite = view->rounded.get();
  surface->sliceBorder = {64, 64, 64, 64};
  surface->color = kSurface;
  Text* title = Label(Place("Title", window, {0.5f, 1}, {1500, 140}, {0, -150}), texts.title, 110, kInk);
  title->font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  title->minFontSize = 80;  // a long title ("Вам нравится приложение?") shrinks to one line, never onto the prompt
  Label(Place("Prompt", window, {0.5f, 1}, {1400, 90}, {0, -280}), texts.prompt, 56, kInk);

  for (int i = 0; i < 5; ++i) {
    SceneObject* star = Place("Star", window, {0.5f, 0.5f}, {200, 200}, {static_cast<float>(i - 2) * 248, 10});
    star->name = "Star" + std::to_string(i + 1);
    star->AddComponent<Image>()->color = {1, 1, 1, 0};  // the tap target
    star->AddComponent<Button>()->onClick.AddListener(close);
    SceneObject* icon = Place("Icon", star, {0.5f, 0.5f}, {192, 192}, {0, 0});
    auto* picture = icon->AddComponent<Image>();
    picture->sprite = view->star.get();
    picture->isRaycastTarget = false;
  }

  SceneObject* notNow = Place("NotNow", window, {0.5f, 0}, {520, 180}, {0, 170});
  auto* pill = notNow->AddComponent<Image>();
  pill->sprite = view->rounded.get();
  pill->sliceBorder = {64, 64, 64, 64};
  pill->sliceScale = 90.0f / 64.0f;  // radius = half the height
  pill->color = kCoral;
  notNow->AddComponent<Button>()->onClick.AddListener(close);
  Label(notNow, texts.notNow, 64, kInk);  // white on coral fails 4.5 : 1
}

}  // namespace kp
