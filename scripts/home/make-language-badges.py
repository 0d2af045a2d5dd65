#!/usr/bin/env python3
"""Draws the home scene's language badges (the round English and Russian flags of the language
button) as smooth RGBA PNGs into assets/home/ui; the other interface pictures come from the demo
media (docs/demo-media.md). Pure Python: shapes are signed distance functions, each pixel's coverage
is taken from its distance (one-pixel soft edge).
    scripts/home/make-language-badges.py [OUT_DIR]"""
import math, os, struct, sys, zlib

def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)

def cover(d):  # signed distance (negative inside) -> coverage
    return max(0.0, min(1.0, 0.5 - d))

def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r

def segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - r

def draw(path, w, h, layers):
    """layers: list of (colour (r, g, b, a 0..255), sdf(x, y)); painted in order, 'over'."""
    px = bytearray(w * h * 4)
    for j in range(h):
        for i in range(w):
            x, y = i + 0.5, j + 0.5
            r = g = b = a = 0.0
            for colour, sdf in layers:
                c = cover(sdf(x, y)) * colour[3] / 255.0
                if c <= 0:
                    continue
                na = c + a * (1 - c)
                r = (colour[0] * c + r * a * (1 - c)) / na
                g = (colour[1] * c + g * a * (1 - c)) / na
                b = (colour[2] * c + b * a * (1 - c)) / na
                a = na
            k = (j * w + i) * 4
            px[k:k + 4] = bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5)))
    png(path, w, h, px)

WHITE = (255, 255, 255, 255)

def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../assets/home/ui")
    os.makedirs(out, exist_ok=True)
    o = lambda name: os.path.join(out, name)
    # Language badges (round flags), 256 x 256.
    disc = lambda x, y: circle(x, y, 128, 128, 126)
    def clip(sdf):
        return lambda x, y: max(sdf(x, y), disc(x, y))
    draw(o("flag-russian.png"), 256, 256, [
        (WHITE, disc),
        ((0, 57, 166, 255), clip(lambda x, y: abs(y - 128) - 43)),
        ((213, 43, 30, 255), clip(lambda x, y: 171 - y)),
        ((31, 42, 68, 40), lambda x, y: abs(circle(x, y, 128, 128, 124)) - 2)])
    def band(ax, ay, bx, by, half):
        return lambda x, y: segment(x, y, ax, ay, bx, by, half)
    draw(o("flag-english.png"), 256, 256, [
        ((1, 33, 105, 255), disc),
        (WHITE, clip(band(0, 0, 256, 256, 26))), (WHITE, clip(band(256, 0, 0, 256, 26))),
        ((200, 16, 46, 255), clip(band(0, 0, 256, 256, 9))), ((200, 16, 46, 255), clip(band(256, 0, 0, 256, 9))),
        (WHITE, clip(lambda x, y: min(abs(x - 128) - 42, abs(y - 128) - 42))),
        ((200, 16, 46, 255), clip(lambda x, y: min(abs(x - 128) - 26, abs(y - 128) - 26))),
        ((31, 42, 68, 40), lambda x, y: abs(circle(x, y, 128, 128, 124)) - 2)])

if __name__ == "__main__":
    main()
