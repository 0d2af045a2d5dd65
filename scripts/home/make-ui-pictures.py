#!/usr/bin/env python3
"""Draws the home scene's interface pictures (rounded panels, pills, rings, round keys, glyphs, the
language badges, the sky) as smooth RGBA PNGs into assets/home/ui. Pure Python: shapes are signed
distance functions, each pixel's coverage is taken from its distance (one-pixel soft edge).
    scripts/home/make-ui-pictures.py [OUT_DIR]"""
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

def rrect(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r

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
    # Nine-slice pictures: white, tinted by the image colour; borders equal the corner radius.
    draw(o("panel-r64.png"), 192, 192, [(WHITE, lambda x, y: rrect(x, y, 96, 96, 96, 96, 64))])
    draw(o("panel-r32.png"), 96, 96, [(WHITE, lambda x, y: rrect(x, y, 48, 48, 48, 48, 32))])
    draw(o("pill.png"), 256, 128, [(WHITE, lambda x, y: rrect(x, y, 128, 64, 128, 64, 64))])
    draw(o("ring-r64.png"), 192, 192, [(WHITE, lambda x, y: max(rrect(x, y, 96, 96, 96, 96, 64), -rrect(x, y, 96, 96, 80, 80, 48)))])
    draw(o("shadow-r64.png"), 256, 256, [((0, 0, 0, 64), lambda x, y: rrect(x, y, 128, 128, 96, 96, 64) / 16.0 - 0.5)])
    draw(o("circle.png"), 256, 256, [(WHITE, lambda x, y: circle(x, y, 128, 128, 127))])
    # Glyphs, 128 x 128, white.
    draw(o("glyph-close.png"), 128, 128, [(WHITE, lambda x, y: min(segment(x, y, 34, 34, 94, 94, 9), segment(x, y, 94, 34, 34, 94, 9)))])
    def arrow_body(x, y):
        # a left-pointing tag: triangle tip joined to a rounded box
        box = rrect(x, y, 76, 64, 38, 32, 10)
        tri = max(abs(y - 64) - (x - 18) * (32 / 34.0), x - 50, 18 - x)
        return min(box, tri)
    draw(o("glyph-delete.png"), 128, 128, [
        (WHITE, lambda x, y: max(arrow_body(x, y), -min(segment(x, y, 64, 50, 88, 78, 5), segment(x, y, 88, 50, 64, 78, 5))))])
    def padlock(x, y):
        body = rrect(x, y, 64, 82, 40, 32, 10)
        shackle = max(abs(circle(x, y, 64, 48, 24)) - 8, y - 52)
        legs = min(max(abs(x - 40) - 8, abs(y - 56) - 8), max(abs(x - 88) - 8, abs(y - 56) - 8))
        hole = min(circle(x, y, 64, 78, 8), rrect(x, y, 64, 90, 4, 10, 3))
        return max(min(body, shackle, legs), -hole)
    draw(o("glyph-padlock.png"), 128, 128, [(WHITE, padlock)])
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
    # The sky: top #5EC8F2 to bottom #2A6FDB.
    top, bottom = (0x5E, 0xC8, 0xF2), (0x2A, 0x6F, 0xDB)
    w, h = 4, 256
    px = bytearray()
    for j in range(h):
        t = j / (h - 1)
        px += bytes([int(top[k] + (bottom[k] - top[k]) * t + 0.5) for k in range(3)] + [255]) * w
    png(o("sky.png"), w, h, px)

if __name__ == "__main__":
    main()
