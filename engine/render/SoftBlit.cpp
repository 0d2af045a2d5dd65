#include "engine/render/SoftBlit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kp {

namespace {

// x / 255 for x in 0..65025, exact.
__attribute__((always_inline)) inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The pixel span whose centres lie in [from, to), clipped.
inline void Span(float from, float to, int clipFrom, int clipTo, int& a, int& b) {
  a = std::max(clipFrom, static_cast<int>(std::ceil(from - 0.5f)));
  b = std::min(clipTo, static_cast<int>(std::ceil(to - 0.5f)));
}

}  // namespace

void SoftFill(SoftTarget& t, Rect dest, SoftTint tint) {
  int x0, x1, y0, y1;
  Span(dest.x, dest.x + dest.width, t.clipX0, t.clipX1, x0, x1);
  Span(dest.y, dest.y + dest.height, t.clipY0, t.clipY1, y0, y1);
  if (x0 >= x1 || y0 >= y1 || tint.a == 0) return;
  if (tint.a == 255) {
    uint32_t value = 0xff000000u | (uint32_t{tint.r} << 16) | (uint32_t{tint.g} << 8) | tint.b;
    for (int y = y0; y < y1; ++y) std::fill(t.pixels + y * t.pitch + x0, t.pixels + y * t.pitch + x1, value);
    return;
  }
  // Premultiplied source: out = src * a + dst * (255 - a), per channel.
  uint32_t a = tint.a, inv = 255 - a;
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
__attribute__((always_inline)) inline void BlendRowImpl(uint32_t* out, const uint32_t* in, int n, uint32_t tr, uint32_t tg, uint32_t tb, uint32_t ta) {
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

__attribute__((target_clones("avx2", "default"))) void BlendRow(uint32_t* out, const uint32_t* in, int n) {
  BlendRowImpl<false>(out, in, n, 255, 255, 255, 255);
}

__attribute__((target_clones("avx2", "default"))) void BlendRowTinted(uint32_t* out, const uint32_t* in, int n,
                                                                     uint32_t tr, uint32_t tg, uint32_t tb,
                                                                     uint32_t ta) {
  BlendRowImpl<true>(out, in, n, tr, tg, tb, ta);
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
  for (int y = y0; y < y1; ++y) {
    float v = (static_cast<float>(y) + 0.5f - dest.y) * stepY;
    if (isFlippedY) v = src.height - v;
    int sy = std::clamp(static_cast<int>(std::floor(src.y + v)), 0, s.height - 1);
    const uint32_t* in = s.pixels + sy * s.pitch;
    uint32_t* out = t.pixels + y * t.pitch + x0;
    const uint32_t* line = in + columns.front();
    if (!isContiguous) {
      for (int i = 0; i < n; ++i) row[static_cast<size_t>(i)] = in[columns[static_cast<size_t>(i)]];
      line = row.data();
    }
    if (isPlain && s.isOpaque) std::copy(line, line + n, out);
    else if (isPlain) BlendRow(out, line, n);
    else BlendRowTinted(out, line, n, tint.r, tint.g, tint.b, tint.a);
  }
}

}  // namespace kp

namespace kp {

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
  static thread_local std::vector<Tap> columns;
  columns.resize(static_cast<size_t>(x1 - x0));
  float stepX = src.width / dest.width, stepY = src.height / dest.height;
  for (int x = x0; x < x1; ++x)
    columns[static_cast<size_t>(x - x0)] = tap(src.x + (static_cast<float>(x) + 0.5f - dest.x) * stepX, minX, maxX);
  uint32_t ta = tint.a;
  uint32_t tr = Div255(tint.r * ta), tg = Div255(tint.g * ta), tb = Div255(tint.b * ta);
  for (int y = y0; y < y1; ++y) {
    Tap row = tap(src.y + (static_cast<float>(y) + 0.5f - dest.y) * stepY, minY, maxY);
    const uint32_t* r0 = s.pixels + row.i0 * s.pitch;
    const uint32_t* r1 = s.pixels + row.i1 * s.pitch;
    uint32_t* out = t.pixels + y * t.pitch;
    uint32_t wy1 = row.w1, wy0 = 128 - wy1;
    for (int x = x0; x < x1; ++x) {
      const Tap& c = columns[static_cast<size_t>(x - x0)];
      uint32_t wx1 = c.w1, wx0 = 128 - wx1;
      uint32_t p[4] = {r0[c.i0], r0[c.i1], r1[c.i0], r1[c.i1]};
      uint32_t w[4] = {wx0 * wy0, wx1 * wy0, wx0 * wy1, wx1 * wy1};  // sum 16384
      // Weighted by alpha, so transparent neighbours add no colour of their own.
      uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
      for (int k = 0; k < 4; ++k) {
        uint32_t wa = w[k] * (p[k] >> 24);
        sa += wa;
        sr += wa * ((p[k] >> 16) & 255);
        sg += wa * ((p[k] >> 8) & 255);
        sb += wa * (p[k] & 255);
      }
      uint32_t a = (sa + 8192) >> 14;  // 0..255
      if (a == 0) continue;
      // Premultiplied colour 0..255, then the tint.
      uint32_t pr = Div255((sr + 8192) >> 14), pg = Div255((sg + 8192) >> 14), pb = Div255((sb + 8192) >> 14);
      pr = Div255(pr * tr), pg = Div255(pg * tg), pb = Div255(pb * tb);
      a = Div255(a * ta);
      uint32_t inv = 255 - a, d = out[x];
      out[x] = 0xff000000u | (Div255(pr * 255 + ((d >> 16) & 255) * inv) << 16) |
               (Div255(pg * 255 + ((d >> 8) & 255) * inv) << 8) | Div255(pb * 255 + (d & 255) * inv);
    }
  }
}

}  // namespace kp
