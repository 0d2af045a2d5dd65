#include "engine/render/SoftBlit.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The row loops are built twice on x86-64 (AVX2 and plain) and picked at load time; elsewhere
// (WebAssembly, whose SIMD the compiler uses directly) once. ThreadSanitizer builds leave the picking
// out: it runs before the sanitizer has started and crashes every program.
#if defined(__x86_64__) && !defined(KP_NO_TARGET_CLONES)
#define KP_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KP_ROW_CLONES
#endif

namespace kp {

namespace {

// x / 255 for x in 0..65025, exact.
__attribute__((always_inline)) inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The pixel span whose centres lie in [from, to), clipped.
inline void Span(float from, float to, int clipFrom, int clipTo, int& a, int& b) {
  // A pixel i has its centre at i + 0.5, hence the shift by half. From 10.5 to 12.5 gives a = 10
  // and b = 12, so pixels 10 and 11. Two rectangles that share an edge neither overlap nor leave a
  // gap, since the centre on the edge goes to the second one only. An empty or fully clipped span
  // comes out as a >= b, which callers must test.
  a = std::max(clipFrom, static_cast<int>(std::ceil(from - 0.5f)));
  b = std::min(clipTo, static_cast<int>(std::ceil(to - 0.5f)));
}

}  // namespace

void SoftFill(SoftTarget& t, Rect dest, SoftTint tint) {
  int x0, x1, y0, y1;
  Span(dest.x, dest.x + dest.width, t.clipX0, t.clipX1, x0, x1);
  Span(dest.y, dest.y + dest.height, t.clipY0, t.clipY1, y0, y1);
  if (x0 >= x1 || y0 >= y1 || tint.a == 0) return;
  // A solid tint needs no read of the screen, so the rows are simply filled.
  if (tint.a == 255) {
    uint32_t value = 0xff000000u | (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
    for (int y = y0; y < y1; ++y) std::fill(t.pixels + y * t.pitch + x0, t.pixels + y * t.pitch + x1, value);
    return;
  }
  // Premultiplied source: out = src * a + dst * (255 - a), per channel.
  uint32_t a = tint.a, inv = 255 - a;
  // Products are left undivided so that each channel is rounded once. The sum is at most 255 * a +
  // 255 * (255 - a) = 65025, the top of Div255's range. Red 200 at alpha 128 over 100 gives 25600
  // + 12700 = 38300, which becomes 150.
  uint32_t pr = tint.r * a, pg = tint.g * a, pb = tint.b * a;
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = t.pixels + y * t.pitch;
    for (int x = x0; x < x1; ++x) {
      uint32_t d = row[x];
      row[x] = 0xff000000u | (Div255(pr + ((d >> 16) & 255) * inv) << 16) | (Div255(pg + ((d >> 8) & 255) * inv) << 8) |
               Div255(pb + (d & 255) * inv);
    }
  }
}

namespace {

// One row of pixels blended onto the screen, branch-free so that the compiler vectorizes it; built
// for AVX2 too and picked at run time where the processor has it.
template <bool isTinted>
__attribute__((always_inline)) inline void BlendRowImpl(uint32_t* out, const uint32_t* in, int n, uint32_t tr,
                                                        uint32_t tg, uint32_t tb, uint32_t ta) {
  for (int i = 0; i < n; ++i) {
    uint32_t p = in[i], d = out[i];
    uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
    if constexpr (isTinted) {
      a = Div255(a * ta);
      r = Div255(r * tr);
      g = Div255(g * tg);
      b = Div255(b * tb);
    }
    uint32_t inv = 255 - a;
    out[i] = 0xff000000u | (Div255(r * a + ((d >> 16) & 255) * inv) << 16) |
             (Div255(g * a + ((d >> 8) & 255) * inv) << 8) | Div255(b * a + (d & 255) * inv);
  }
}

KP_ROW_CLONES void BlendRow(uint32_t* out, const uint32_t* in, int n) {
  BlendRowImpl<false>(out, in, n, 255, 255, 255, 255);
}

KP_ROW_CLONES void BlendRowTinted(uint32_t* out, const uint32_t* in, int n, uint32_t tr, uint32_t tg, uint32_t tb,
                                  uint32_t ta) {
  BlendRowImpl<true>(out, in, n, tr, tg, tb, ta);
}

}  // namespace

namespace {

// out[i] = in[columns[i]]: a row scaled by nearest pixel.
KP_ROW_CLONES void GatherRow(uint32_t* out, const uint32_t* in, const int* columns, int n) {
  for (int i = 0; i < n; ++i) out[i] = in[columns[i]];
}

}  // namespace

void SoftCopy(SoftTarget& t, Rect dest, const SoftSource& s, Rect src, bool isFlippedX, bool isFlippedY,
              SoftTint tint) {
  if (tint.a == 0 || !s.pixels || dest.width <= 0 || dest.height <= 0) return;
  if (src.width <= 0 || src.height <= 0) src = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  int x0, x1, y0, y1;
  Span(dest.x, dest.x + dest.width, t.clipX0, t.clipX1, x0, x1);
  Span(dest.y, dest.y + dest.height, t.clipY0, t.clipY1, y0, y1);
  if (x0 >= x1 || y0 >= y1) return;
  int n = x1 - x0;

  // Source column of each destination column, by the pixel centre (nearest). When they are one
  // after another the source row is read in place, else gathered into a scratch row first.
  static thread_local std::vector<int> columns;
  static thread_local std::vector<uint32_t> row;
  columns.resize(static_cast<size_t>(n));
  row.resize(static_cast<size_t>(n));
  float stepX = src.width / dest.width, stepY = src.height / dest.height;
  for (int x = x0; x < x1; ++x) {
    float u = (static_cast<float>(x) + 0.5f - dest.x) * stepX;
    if (isFlippedX) u = src.width - u;
    int sx = static_cast<int>(std::floor(src.x + u));
    columns[static_cast<size_t>(x - x0)] = std::clamp(sx, 0, s.width - 1);
  }
  bool isContiguous = columns.back() - columns.front() == n - 1;
  bool isPlain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  // An opaque picture drawn plain and scaled (a video) is gathered straight onto the screen, and a
  // row with the source row of the row above (enlarged) copies that row.
  const bool isOverwriting = isPlain && s.isOpaque;
  int lastSourceRow = -1;
  for (int y = y0; y < y1; ++y) {
    float v = (static_cast<float>(y) + 0.5f - dest.y) * stepY;
    if (isFlippedY) v = src.height - v;
    int sy = std::clamp(static_cast<int>(std::floor(src.y + v)), 0, s.height - 1);
    const uint32_t* in = s.pixels + sy * s.pitch;
    uint32_t* out = t.pixels + y * t.pitch + x0;
    if (isOverwriting && !isContiguous) {
      if (sy == lastSourceRow)
        std::copy(out - t.pitch, out - t.pitch + n, out);
      else
        GatherRow(out, in, columns.data(), n);
      lastSourceRow = sy;
      continue;
    }
    const uint32_t* line = in + columns.front();
    if (!isContiguous) {
      GatherRow(row.data(), in, columns.data(), n);
      line = row.data();
    }
    if (isOverwriting)
      std::copy(line, line + n, out);
    else if (isPlain)
      BlendRow(out, line, n);
    else
      BlendRowTinted(out, line, n, tint.r, tint.g, tint.b, tint.a);
  }
}

void SoftCopyAffine(SoftTarget& t, Vec2 tl, Vec2 tr, Vec2 bl, const SoftSource& s, Rect src, SoftTint tint) {
  if (tint.a == 0 || !s.pixels) return;
  if (src.width <= 0 || src.height <= 0) src = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  // A screen point p = tl + u U + v V, with (u, v) in [0, 1) on the picture: solved for u and v,
  // which change by fixed steps along a row.
  for (float c : {tl.x, tl.y, tr.x, tr.y, bl.x, bl.y})
    if (!std::isfinite(c) || std::fabs(c) > 1e7f) return;
  Vec2 U = tr - tl, V = bl - tl;
  float det = U.x * V.y - U.y * V.x;
  if (std::fabs(det) < 1e-6f) return;
  float inv = 1.0f / det;
  float uStepX = V.y * inv, vStepX = -U.y * inv;
  Vec2 br = tr + V;
  int y0 = std::max(t.clipY0, static_cast<int>(std::ceil(std::min({tl.y, tr.y, bl.y, br.y}) - 0.5f)));
  int y1 = std::min(t.clipY1, static_cast<int>(std::ceil(std::max({tl.y, tr.y, bl.y, br.y}) - 0.5f)));
  int xMin = std::max(t.clipX0, static_cast<int>(std::ceil(std::min({tl.x, tr.x, bl.x, br.x}) - 0.5f)));
  int xMax = std::min(t.clipX1, static_cast<int>(std::ceil(std::max({tl.x, tr.x, bl.x, br.x}) - 0.5f)));
  if (y0 >= y1 || xMin >= xMax) return;
  static thread_local std::vector<uint32_t> row;
  row.resize(static_cast<size_t>(xMax - xMin));
  bool isPlain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
  // Samples stay inside the source rectangle.
  int loX = std::clamp(static_cast<int>(std::floor(src.x)), 0, s.width - 1);
  int hiX = std::clamp(static_cast<int>(std::ceil(src.x + src.width)) - 1, loX, s.width - 1);
  int loY = std::clamp(static_cast<int>(std::floor(src.y)), 0, s.height - 1);
  int hiY = std::clamp(static_cast<int>(std::ceil(src.y + src.height)) - 1, loY, s.height - 1);
  // The x range where a parameter that starts at `at` and moves by `step` stays in [0, 1).
  auto inside = [](float at, float step, float& from, float& to) {
    if (std::fabs(step) < 1e-12f) {
      if (at < 0 || at >= 1) from = 1, to = 0;
      return;
    }
    float a = (0 - at) / step, b = (1 - at) / step;
    from = std::max(from, std::min(a, b));
    to = std::min(to, std::max(a, b));
  };
  for (int y = y0; y < y1; ++y) {
    float py = static_cast<float>(y) + 0.5f - tl.y;
    float px = static_cast<float>(xMin) + 0.5f - tl.x;
    float u0 = (px * V.y - py * V.x) * inv, v0 = (U.x * py - U.y * px) * inv;
    float from = 0, to = static_cast<float>(xMax - xMin);
    inside(u0, uStepX, from, to);
    inside(v0, vStepX, from, to);
    float width = static_cast<float>(xMax - xMin);
    int a = static_cast<int>(std::ceil(std::clamp(from, 0.0f, width)));
    int b = static_cast<int>(std::ceil(std::clamp(to, 0.0f, width)));
    int n = b - a;
    if (n <= 0) continue;
    // Source pixel coordinates in 16.16 fixed point, one step a screen pixel.
    auto fixed = [](float v) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * 65536.0)); };
    int64_t fx = fixed(src.x + (u0 + uStepX * static_cast<float>(a)) * src.width);
    int64_t fy = fixed(src.y + (v0 + vStepX * static_cast<float>(a)) * src.height);
    int64_t dx = fixed(uStepX * src.width), dy = fixed(vStepX * src.height);
    for (int i = 0; i < n; ++i, fx += dx, fy += dy) {
      int sx = std::clamp(static_cast<int>(fx >> 16), loX, hiX), sy = std::clamp(static_cast<int>(fy >> 16), loY, hiY);
      row[static_cast<size_t>(i)] = s.pixels[sy * s.pitch + sx];
    }
    uint32_t* out = t.pixels + y * t.pitch + xMin + a;
    if (isPlain && s.isOpaque)
      std::copy(row.data(), row.data() + n, out);
    else if (isPlain)
      BlendRow(out, row.data(), n);
    else
      BlendRowTinted(out, row.data(), n, tint.r, tint.g, tint.b, tint.a);
  }
}

}  // namespace kp

namespace kp {

namespace {

// Packs premultiplied channels (each 0..255, colour <= alpha).
inline uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Half-transparent red 0x80ff0000 becomes 0x80800000. A pixel with alpha 0 becomes 0, whatever
// colour it held.
inline uint32_t Premultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  return Pack(a, Div255(((p >> 16) & 255) * a), Div255(((p >> 8) & 255) * a), Div255((p & 255) * a));
}

// p + (q - p) * w / 128 per channel, w in 0..128.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t w) {
  if (p == q || w == 0) return p;
  if (w == 128) return q;
  uint32_t inv = 128 - w;
  // Two channels share each multiplication, 16 bits apart. A lane reaches at most 255 * 128 + 64 =
  // 32704, so it cannot carry into the next; the mask removes bits shifted down from the upper
  // lane. The 0x40 rounds to nearest: 10 and 20 with w = 32 give 1664 >> 7 = 13.
  uint32_t rb = (((p & 0x00ff00ffu) * inv + (q & 0x00ff00ffu) * w + 0x00400040u) >> 7) & 0x00ff00ffu;
  uint32_t ag = ((((p >> 8) & 0x00ff00ffu) * inv + ((q >> 8) & 0x00ff00ffu) * w + 0x00400040u) >> 7) & 0x00ff00ffu;
  return rb | (ag << 8);
}

// Premultiplied pixels over the screen, tinted (tint colour already multiplied by its alpha).
__attribute__((always_inline)) inline void BlendPremultipliedImpl(uint32_t* out, const uint32_t* in, int n, uint32_t tr,
                                                                  uint32_t tg, uint32_t tb, uint32_t ta) {
  for (int i = 0; i < n; ++i) {
    uint32_t p = in[i], d = out[i];
    uint32_t a = Div255((p >> 24) * ta);
    uint32_t r = Div255(((p >> 16) & 255) * tr), g = Div255(((p >> 8) & 255) * tg), b = Div255((p & 255) * tb);
    uint32_t inv = 255 - a;
    // The colour already contains its alpha, so only the screen's share is scaled by inv. The min
    // stops a channel whose colour exceeds its alpha from spilling into its neighbour.
    out[i] = 0xff000000u | (std::min(255u, r + Div255(((d >> 16) & 255) * inv)) << 16) |
             (std::min(255u, g + Div255(((d >> 8) & 255) * inv)) << 8) | std::min(255u, b + Div255((d & 255) * inv));
  }
}

KP_ROW_CLONES void BlendPremultiplied(uint32_t* out, const uint32_t* in, int n, uint32_t tr, uint32_t tg, uint32_t tb,
                                      uint32_t ta) {
  BlendPremultipliedImpl(out, in, n, tr, tg, tb, ta);
}

// The same untinted.
KP_ROW_CLONES void BlendPremultipliedPlain(uint32_t* out, const uint32_t* in, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t p = in[i], d = out[i];
    uint32_t inv = 255 - (p >> 24);
    out[i] = 0xff000000u | (std::min(255u, ((p >> 16) & 255) + Div255(((d >> 16) & 255) * inv)) << 16) |
             (std::min(255u, ((p >> 8) & 255) + Div255(((d >> 8) & 255) * inv)) << 8) |
             std::min(255u, (p & 255) + Div255((d & 255) * inv));
  }
}

}  // namespace

void SoftCopySmooth(SoftTarget& t, Rect dest, const SoftSource& s, Rect src, SoftTint tint) {
  if (tint.a == 0 || !s.pixels || dest.width <= 0 || dest.height <= 0) return;
  if (src.width <= 0 || src.height <= 0) src = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  int x0, x1, y0, y1;
  Span(dest.x, dest.x + dest.width, t.clipX0, t.clipX1, x0, x1);
  Span(dest.y, dest.y + dest.height, t.clipY0, t.clipY1, y0, y1);
  if (x0 >= x1 || y0 >= y1) return;
  // Samples stay inside the source rectangle, so the pieces of a sliced picture do not bleed.
  int minX = std::clamp(static_cast<int>(std::floor(src.x)), 0, s.width - 1);
  int maxX = std::clamp(static_cast<int>(std::ceil(src.x + src.width)) - 1, minX, s.width - 1);
  int minY = std::clamp(static_cast<int>(std::floor(src.y)), 0, s.height - 1);
  int maxY = std::clamp(static_cast<int>(std::ceil(src.y + src.height)) - 1, minY, s.height - 1);
  struct Tap {
    int i0, i1;
    uint32_t w1;  // weight of i1, 0..128
  };
  auto tap = [](float at, int lo, int hi) {
    float f = at - 0.5f;
    int i = static_cast<int>(std::floor(f));
    uint32_t w = static_cast<uint32_t>(std::lround((f - static_cast<float>(i)) * 128.0f));
    return Tap{std::clamp(i, lo, hi), std::clamp(i + 1, lo, hi), std::min<uint32_t>(w, 128)};
  };
  int n = x1 - x0;
  static thread_local std::vector<Tap> columns;
  static thread_local std::vector<uint32_t> premultiplied, mixedRow, line;
  columns.resize(static_cast<size_t>(n));
  line.resize(static_cast<size_t>(n));
  size_t sourceWidth = static_cast<size_t>(maxX - minX) + 1;
  mixedRow.resize(sourceWidth);
  float stepX = src.width / dest.width, stepY = src.height / dest.height;
  for (int x = x0; x < x1; ++x) {
    Tap c = tap(src.x + (static_cast<float>(x) + 0.5f - dest.x) * stepX, minX, maxX);
    columns[static_cast<size_t>(x - x0)] = {c.i0 - minX, c.i1 - minX, c.w1};
  }
  // Filtering premultiplied colour keeps transparent neighbours from adding a dark fringe. Each
  // screen row mixes two source rows once, then every pixel mixes two of those.
  premultiplied.resize(sourceWidth * static_cast<size_t>(maxY - minY + 1));
  for (int y = minY; y <= maxY; ++y) {
    const uint32_t* in = s.pixels + y * s.pitch + minX;
    uint32_t* to = premultiplied.data() + static_cast<size_t>(y - minY) * sourceWidth;
    for (size_t i = 0; i < sourceWidth; ++i) to[i] = Premultiply(in[i]);
  }
  uint32_t ta = tint.a;
  uint32_t tr = Div255(tint.r * ta), tg = Div255(tint.g * ta), tb = Div255(tint.b * ta);
  Tap previous{-1, -1, 0};
  for (int y = y0; y < y1; ++y) {
    Tap row = tap(src.y + (static_cast<float>(y) + 0.5f - dest.y) * stepY, minY, maxY);
    if (row.i0 != previous.i0 || row.i1 != previous.i1 || row.w1 != previous.w1) {
      const uint32_t* r0 = premultiplied.data() + static_cast<size_t>(row.i0 - minY) * sourceWidth;
      const uint32_t* r1 = premultiplied.data() + static_cast<size_t>(row.i1 - minY) * sourceWidth;
      for (size_t i = 0; i < sourceWidth; ++i) mixedRow[i] = Mix(r0[i], r1[i], row.w1);
      for (int i = 0; i < n; ++i) {
        const Tap& c = columns[static_cast<size_t>(i)];
        line[static_cast<size_t>(i)] =
            Mix(mixedRow[static_cast<size_t>(c.i0)], mixedRow[static_cast<size_t>(c.i1)], c.w1);
      }
      previous = row;
    }
    if (ta == 255 && tr == 255 && tg == 255 && tb == 255)
      BlendPremultipliedPlain(t.pixels + y * t.pitch + x0, line.data(), n);
    else
      BlendPremultiplied(t.pixels + y * t.pitch + x0, line.data(), n, tr, tg, tb, ta);
  }
}

}  // namespace kp
