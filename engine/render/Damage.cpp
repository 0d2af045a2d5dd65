#include "engine/render/Damage.h"

#include <algorithm>
#include <cmath>

namespace kp {

namespace {

// A frame keeps at most kMaxRects rectangles (the rectangle around them all once it has more than
// kMaxRawRects), and beyond kWholeScreenShare of the screen draws it whole: a few large copies beat
// many small ones.
constexpr size_t kMaxRects = 8;
constexpr size_t kMaxRawRects = 64;
constexpr double kWholeScreenShare = 0.6;
// Two rectangles are merged when their union wastes no more than this many pixels.
constexpr long kMergeSlack = 64 * 64;

PixelRect Union(PixelRect a, PixelRect b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect Intersect(PixelRect a, PixelRect b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Every pixel a rectangle in screen coordinates can touch, with a pixel to spare for filtered
// and rotated drawing.
PixelRect Cover(float minX, float minY, float maxX, float maxY) {
  auto low = [](float v) { return static_cast<int>(std::clamp(std::floor(v) - 1.0f, -1e9f, 1e9f)); };
  auto high = [](float v) { return static_cast<int>(std::clamp(std::ceil(v) + 1.0f, -1e9f, 1e9f)); };
  if (!(minX <= maxX && minY <= maxY)) return {};  // NaN corners draw nothing
  return {low(minX), low(minY), high(maxX), high(maxY)};
}

PixelRect CoverOf(const DrawCommand& c) {
  Vec2 br = c.tr + (c.bl - c.tl);
  return Cover(std::min({c.tl.x, c.tr.x, c.bl.x, br.x}), std::min({c.tl.y, c.tr.y, c.bl.y, br.y}),
               std::max({c.tl.x, c.tr.x, c.bl.x, br.x}), std::max({c.tl.y, c.tr.y, c.bl.y, br.y}));
}

// The pixels a draw surely overwrites: an upright opaque picture drawn plainly by nearest pixel,
// or an opaque fill, each writing every pixel whose centre lies inside it, worked out as the pixel
// loops work it out (engine/render/SoftBlit.cpp, from the corners as SdlPainter::Draw reads them).
PixelRect OverwrittenBy(const DrawCommand& c) {
  const bool isPlain = c.color.r >= 1 && c.color.g >= 1 && c.color.b >= 1 && c.color.a >= 1;
  const bool isOpaque =
      c.texture ? c.kind == DrawCommand::Quad && isPlain && c.texture->IsOpaque() && c.texture->GetImpl().pixels
                : c.color.a >= 1;
  const Vec2 u = c.tr - c.tl, v = c.bl - c.tl;
  if (!isOpaque || std::fabs(u.y) >= 0.01f || std::fabs(v.x) >= 0.01f) return {};
  const Vec2 br = c.tr + v;
  const float minX = std::min({c.tl.x, c.tr.x, c.bl.x, br.x}), maxX = std::max({c.tl.x, c.tr.x, c.bl.x, br.x});
  const float minY = std::min({c.tl.y, c.tr.y, c.bl.y, br.y}), maxY = std::max({c.tl.y, c.tr.y, c.bl.y, br.y});
  if (!(maxX - minX >= 4 && maxY - minY >= 4) || !(std::fabs(minX) < 1e7f && std::fabs(maxX) < 1e7f) ||
      !(std::fabs(minY) < 1e7f && std::fabs(maxY) < 1e7f))
    return {};
  // The pixel loops' own rule: centres from the left or top edge up to that edge plus the size.
  auto edge = [](float e) { return static_cast<int>(std::ceil(e - 0.5f)); };
  const float width = maxX - minX, height = maxY - minY;
  return {edge(minX), edge(minY), edge(minX + width), edge(minY + height)};
}

// The clip rectangles of one list as it is walked, as the painter keeps them.
struct ClipWalk {
  PixelRect screen;
  std::vector<PixelRect>& stack;
  PixelRect clip;
  ClipWalk(PixelRect s, std::vector<PixelRect>& kept) : screen(s), stack(kept), clip(s) { stack.clear(); }
  void Reset() {
    stack.clear();
    clip = screen;
  }
  void Push(Rect r) {
    stack.push_back(clip);
    clip = Intersect(clip, Cover(r.x, r.y, r.x + r.width, r.y + r.height));
  }
  void Pop() {
    if (stack.empty()) return;
    clip = stack.back();
    stack.pop_back();
  }
};

// Merges rectangles whose union wastes little, then the pairs that waste least until at most
// `limit` are left.
void Merge(std::vector<PixelRect>& rects, size_t limit) {
  auto waste = [&](size_t i, size_t j) { return Union(rects[i], rects[j]).Area() - rects[i].Area() - rects[j].Area(); };
  auto join = [&](size_t i, size_t j) {
    rects[i] = Union(rects[i], rects[j]);
    rects.erase(rects.begin() + static_cast<long>(j));
  };
  for (bool isMerged = true; isMerged;) {
    isMerged = false;
    for (size_t i = 0; i < rects.size() && !isMerged; ++i)
      for (size_t j = i + 1; j < rects.size() && !isMerged; ++j)
        if (waste(i, j) <= kMergeSlack) join(i, j), isMerged = true;
  }
  while (rects.size() > limit) {
    size_t bestI = 0, bestJ = 1;
    long best = waste(0, 1);
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j)
        if (long w = waste(i, j); w < best) best = w, bestI = i, bestJ = j;
    join(bestI, bestJ);
  }
}

}  // namespace

bool FindDamage(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width, int height,
                std::vector<PixelRect>& damage) {
  damage.clear();
  if (before.size() != after.size()) return false;
  PixelRect screen{0, 0, width, height};
  // Kept from frame to frame, so that a frame's walk allocates nothing.
  static thread_local std::vector<PixelRect> oldStack, nowStack;
  ClipWalk old(screen, oldStack), now(screen, nowStack);
  auto add = [&](PixelRect r) {
    if (!r.IsEmpty()) damage.push_back(r);
  };
  for (size_t i = 0; i < after.size(); ++i) {
    const DrawCommand& b = before[i];
    const DrawCommand& a = after[i];
    if (a.kind != b.kind) return false;
    bool isSame = a == b;
    switch (a.kind) {
      case DrawCommand::Reset:
        old.Reset();
        now.Reset();
        break;
      case DrawCommand::Clear:
        if (!isSame) return false;
        break;
      case DrawCommand::PushClip:
        old.Push(b.source);
        now.Push(a.source);
        // A moved clip may show or hide anything inside either rectangle.
        if (!isSame) add(old.clip), add(now.clip);
        break;
      case DrawCommand::PopClip:
        old.Pop();
        now.Pop();
        break;
      case DrawCommand::Quad:
      case DrawCommand::SmoothQuad:
        if (!isSame) add(Intersect(CoverOf(b), old.clip)), add(Intersect(CoverOf(a), now.clip));
        break;
    }
    if (damage.size() > kMaxRawRects) {
      // Too many changes to sort out one by one: the rectangle around them all.
      PixelRect all = damage.front();
      for (const PixelRect& r : damage) all = Union(all, r);
      damage.assign(1, all);
    }
  }
  Merge(damage, kMaxRects);
  long area = 0;
  for (const PixelRect& r : damage) area += r.Area();
  if (static_cast<double>(area) > kWholeScreenShare * static_cast<double>(screen.Area())) {
    damage.clear();
    return false;
  }
  return true;
}

}  // namespace kp

namespace kp {

void FindCovers(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after, int width, int height,
                std::vector<PixelRect>& covers, std::vector<uint8_t>& isStill, std::vector<PixelRect>& hidden) {
  const PixelRect screen{0, 0, width, height};
  covers.assign(after.size(), PixelRect{});
  hidden.assign(after.size(), PixelRect{});
  isStill.assign(after.size(), 0);
  bool isSameShape = before.size() == after.size();
  for (size_t i = 0; isSameShape && i < after.size(); ++i) isSameShape = before[i].kind == after[i].kind;
  static thread_local std::vector<PixelRect> stack;
  static thread_local std::vector<uint8_t> movedClips;  // per open clip: whether it moved
  ClipWalk now(screen, stack);
  movedClips.clear();
  int openMoved = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    const DrawCommand& a = after[i];
    const bool isSame = isSameShape && a == before[i];
    switch (a.kind) {
      case DrawCommand::Reset:
        now.Reset();
        movedClips.clear();
        openMoved = 0;
        break;
      case DrawCommand::Clear:
        covers[i] = screen;
        isStill[i] = isSame;
        break;
      case DrawCommand::PushClip:
        now.Push(a.source);
        movedClips.push_back(!isSame);
        openMoved += !isSame;
        break;
      case DrawCommand::PopClip:
        now.Pop();
        if (!movedClips.empty()) {
          openMoved -= movedClips.back();
          movedClips.pop_back();
        }
        break;
      case DrawCommand::Quad:
      case DrawCommand::SmoothQuad:
        covers[i] = Intersect(CoverOf(a), Intersect(now.clip, screen));
        if (covers[i].IsEmpty()) covers[i] = {};
        isStill[i] = isSame && openMoved == 0;
        if (now.stack.empty() && now.clip == screen) hidden[i] = Intersect(OverwrittenBy(a), screen);
        if (hidden[i].IsEmpty()) hidden[i] = {};
        break;
    }
  }
}

}  // namespace kp
