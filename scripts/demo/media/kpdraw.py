"""Drawing helpers shared by the demo media generators: the palette, smooth shapes, soft shadows,
text that fits a width, and PNG output. Everything is drawn with cairo (antialiased vector shapes);
numpy does the few pixel operations (blur, dithered gradients). Output is deterministic."""
import colorsys
import math
import os

import cairo
import numpy as np

# The palette (design units are pixels of the 2732 x 2048 canvas).
SKY_TOP = "#5EC8F2"
SKY_BOTTOM = "#2A6FDB"
WHITE = "#FFFFFF"
INK = "#1F2A44"       # text on light
SUN = "#FFC93C"
LEAF = "#4CC38A"
CORAL = "#FF6B6B"

FONT = "DejaVu Sans"


def rgb(hexcolour, alpha=1.0):
    h = hexcolour.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, alpha)


def hsl(h, s, l, alpha=1.0):
    r, g, b = colorsys.hls_to_rgb((h % 360) / 360, l, s)
    return (r, g, b, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def surface(w, h):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))


def context(surf):
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    return ctx


def save(surf, path):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp.png"
    surf.flush()
    surf.write_to_png(tmp)
    os.replace(tmp, path)


def fill(ctx, colour):
    ctx.set_source_rgba(*colour)
    ctx.fill()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.close_path()


# --- pixel work -------------------------------------------------------------------------------

def pixels(surf):
    """The surface's premultiplied BGRA pixels as a (h, w, 4) uint8 view."""
    surf.flush()
    return np.ndarray((surf.get_height(), surf.get_stride() // 4, 4), np.uint8, surf.get_data())[:, :surf.get_width()]


def from_straight(rgba):
    """A surface from straight-alpha float RGBA (h, w, 4) in 0..1, dithered to 8 bits."""
    h, w = rgba.shape[:2]
    out = surface(w, h)
    px = pixels(out)
    a = np.clip(rgba[..., 3], 0, 1)
    noise = dither_noise(h, w)
    for dst, src in ((2, 0), (1, 1), (0, 2)):
        px[..., dst] = np.clip(np.clip(rgba[..., src], 0, 1) * a * 255 + noise, 0, 255).astype(np.uint8)
    px[..., 3] = np.clip(a * 255 + noise, 0, 255).astype(np.uint8)
    # Premultiplied colour must not exceed alpha.
    for c in range(3):
        np.minimum(px[..., c], px[..., 3], out=px[..., c])
    out.mark_dirty()
    return out


def dither_noise(h, w):
    """Ordered (Bayer 4 x 4) dither in -0.5..0.5 + 0.5 rounding, the same every run."""
    bayer = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], np.float32) / 16
    return np.tile(bayer, (h // 4 + 1, w // 4 + 1))[:h, :w]


def vertical_gradient(w, h, top, bottom):
    t = np.linspace(0, 1, h, dtype=np.float32)[:, None]
    rgba = np.empty((h, w, 4), np.float32)
    for c in range(4):
        rgba[..., c] = top[c] + (bottom[c] - top[c]) * t
    return from_straight(rgba)


def gaussian_blur_alpha(alpha, sigma):
    """Separable Gaussian blur of a float (h, w) array."""
    radius = int(math.ceil(sigma * 3))
    x = np.arange(-radius, radius + 1, dtype=np.float32)
    k = np.exp(-(x * x) / (2 * sigma * sigma))
    k /= k.sum()
    padded = np.pad(alpha, ((0, 0), (radius, radius)))
    tmp = sum(k[i] * padded[:, i:i + alpha.shape[1]] for i in range(len(k)))
    padded = np.pad(tmp, ((radius, radius), (0, 0)))
    return sum(k[i] * padded[i:i + alpha.shape[0], :] for i in range(len(k)))


def alpha_of(surf):
    return pixels(surf)[..., 3].astype(np.float32) / 255


def shadow_surface(w, h, shape, sigma, opacity):
    """A black soft shadow: `shape(ctx)` is drawn on a w x h surface and blurred by sigma."""
    mask = surface(w, h)
    ctx = context(mask)
    shape(ctx)
    ctx.set_source_rgba(0, 0, 0, 1)
    ctx.fill()
    a = gaussian_blur_alpha(alpha_of(mask), sigma) * opacity
    rgba = np.zeros((h, w, 4), np.float32)
    rgba[..., 3] = a
    return from_straight(rgba)


# --- text -------------------------------------------------------------------------------------

def set_font(ctx, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)


def fit_font(ctx, text, size, max_width, min_size, bold=True):
    """The largest size from `size` down to `min_size` at which `text` fits `max_width`."""
    while True:
        set_font(ctx, size, bold)
        if ctx.text_extents(text).x_advance <= max_width or size <= min_size:
            return size
        size -= 2


def text_centred(ctx, text, cx, cy, colour):
    """Draws `text` with the current font centred on (cx, cy) (by the font's cap height)."""
    ext = ctx.text_extents(text)
    ascent = ctx.font_extents()[0]
    # Centre on the height of capitals, which reads as centred for mixed text.
    cap = ascent * 0.73
    ctx.move_to(cx - ext.x_advance / 2, cy + cap / 2)
    ctx.set_source_rgba(*colour)
    ctx.show_text(text)


def text_path_centred(ctx, text, cx, cy):
    ext = ctx.text_extents(text)
    ascent = ctx.font_extents()[0]
    ctx.move_to(cx - ext.x_advance / 2, cy + ascent * 0.73 / 2)
    ctx.text_path(text)
