#!/usr/bin/env python3
"""Draws the pictures of the touch playground scene (assets/playground/*.png) from shapes.

Standard library only: each picture is a list of shapes (signed distance functions) painted over
each other with anti-aliased edges, written as an RGBA PNG.
    tools/playground-art/make-playground-art.py assets/playground
"""
import math
import os
import struct
import sys
import zlib


def hex_colour(text, alpha=1.0):
    text = text.lstrip('#')
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def write_png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            raw += bytes((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    with open(path + '.tmp', 'wb') as f:
        f.write(png)
    os.replace(path + '.tmp', path)


# Signed distances (negative inside), in pixels.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    def d(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        length = math.hypot(nx, ny)
        return (length - 1) * min(rx, ry)
    return d


def capsule(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def polygon(points):
    edges = list(zip(points, points[1:] + points[:1]))
    def d(x, y):
        best = 1e9
        inside = False
        for (ax, ay), (bx, by) in edges:
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def paint(width, height, layers):
    """layers: (shape, colour or colour(x, y)) painted in order; returns the pixel list."""
    pixels = []
    for py in range(height):
        y = py + 0.5
        for px in range(width):
            x = px + 0.5
            r = g = b = a = 0.0
            for shape, colour in layers:
                coverage = 0.5 - shape(x, y)
                if coverage <= 0:
                    continue
                coverage = min(coverage, 1.0)
                cr, cg, cb, ca = colour(x, y) if callable(colour) else colour
                k = coverage * ca
                # "over", premultiplied
                r, g, b, a = cr * k + r * (1 - k), cg * k + g * (1 - k), cb * k + b * (1 - k), k + a * (1 - k)
            pixels.append((r / a, g / a, b / a, a) if a > 0 else (0, 0, 0, 0))
    return pixels


def mix(c0, c1, t):
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def star_points(cx, cy, outer, inner, count=5, turn=-90):
    points = []
    for i in range(count * 2):
        radius = outer if i % 2 == 0 else inner
        angle = math.radians(turn + i * 180 / count)
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def face(cx, cy, size, ink):
    eye = size * 0.09
    return [
        (circle(cx - size * 0.22, cy - size * 0.05, eye), ink),
        (circle(cx + size * 0.22, cy - size * 0.05, eye), ink),
        (circle(cx - size * 0.19, cy - size * 0.09, eye * 0.35), hex_colour('#FFFFFF')),
        (circle(cx + size * 0.25, cy - size * 0.09, eye * 0.35), hex_colour('#FFFFFF')),
        (subtract(circle(cx, cy + size * 0.08, size * 0.2), circle(cx, cy - size * 0.02, size * 0.24)), ink),
    ]


INK = hex_colour('#1F2A44')
WHITE = hex_colour('#FFFFFF')
SHADOW = hex_colour('#000000', 0.22)


def sky():
    top, bottom = hex_colour('#5EC8F2'), hex_colour('#2A6FDB')
    return 16, 256, [(lambda x, y: -1, lambda x, y: mix(top, bottom, y / 256))]


def hills():
    w, h = 1024, 320
    back = lambda x, y: (110 + 40 * math.sin(x / 150 + 1.3) + 25 * math.sin(x / 61)) - y
    front = lambda x, y: (190 + 30 * math.sin(x / 190 + 4.0) + 12 * math.sin(x / 47 + 2)) - y
    dark, light = hex_colour('#2F9E6A'), hex_colour('#4CC38A')
    return w, h, [(back, lambda x, y: mix(hex_colour('#3DB37C'), dark, max(0, (y - 60) / 260))),
                  (front, lambda x, y: mix(light, hex_colour('#38A872'), max(0, (y - 150) / 170)))]


def sun():
    s = 320
    c = s / 2
    rays = [capsule(c + 105 * math.cos(a), c + 105 * math.sin(a), c + 145 * math.cos(a), c + 145 * math.sin(a), 11)
            for a in (math.radians(i * 30) for i in range(12))]
    yellow, deep = hex_colour('#FFC93C'), hex_colour('#FFA928')
    return s, s, [(union(*rays), deep), (circle(c, c, 92), lambda x, y: mix(yellow, deep, max(0, (y - c + 92) / 184)))] + \
        face(c, c + 6, 150, hex_colour('#8A4B12')) + \
        [(circle(c - 48, c + 30, 14), hex_colour('#FF6B6B', 0.45)), (circle(c + 48, c + 30, 14), hex_colour('#FF6B6B', 0.45))]


def cloud():
    w, h = 420, 240
    puffs = union(circle(120, 140, 70), circle(200, 105, 85), circle(290, 135, 72), rounded_rect(70, 130, 350, 205, 36))
    shade = lambda x, y: mix(WHITE, hex_colour('#D6ECFA'), max(0, (y - 120) / 90))
    return w, h, [(lambda x, y: puffs(x, y - 10), hex_colour('#2A6FDB', 0.18)), (puffs, shade)]


def balloon():
    w, h = 220, 380
    body = ellipse(110, 120, 92, 108)
    knot = polygon([(98, 232), (122, 232), (110, 218)])
    string = lambda x, y: abs(x - (110 + 10 * math.sin((y - 232) / 22))) - 2.2 if 232 <= y <= 372 else 1e9
    coral, deep = hex_colour('#FF6B6B'), hex_colour('#D94452')
    return w, h, [(string, hex_colour('#1F2A44', 0.8)), (knot, deep),
                  (body, lambda x, y: mix(coral, deep, max(0, (x - 40 + y - 40) / 300))),
                  (ellipse(78, 78, 18, 30), hex_colour('#FFFFFF', 0.55))]


def star():
    s = 300
    outline = polygon(star_points(s / 2, s / 2 + 8, 140, 64))
    inner = polygon(star_points(s / 2, s / 2 + 8, 122, 54))
    return s, s, [(outline, hex_colour('#F29A1F')), (inner, hex_colour('#FFC93C'))] + face(s / 2, s / 2 + 22, 110, INK)


def kite():
    w, h = 300, 420
    top, left, right, bottom = (150, 10), (30, 130), (270, 130), (150, 290)
    body = polygon([top, right, bottom, left])
    quarters = [
        (polygon([top, right, (150, 130)]), hex_colour('#FF6B6B')),
        (polygon([top, left, (150, 130)]), hex_colour('#FF8A5C')),
        (polygon([left, bottom, (150, 130)]), hex_colour('#FFC93C')),
        (polygon([right, bottom, (150, 130)]), hex_colour('#FFB02E')),
    ]
    spars = [(capsule(150, 14, 150, 286, 3), hex_colour('#8A4B12', 0.7)), (capsule(34, 130, 266, 130, 3), hex_colour('#8A4B12', 0.7))]
    tail = lambda x, y: abs(x - (150 + 22 * math.sin((y - 290) / 20))) - 2.5 if 290 <= y <= 410 else 1e9
    bows = [(polygon([(150 + 22 * math.sin(k / 20) - 16, 290 + k - 9), (150 + 22 * math.sin(k / 20) + 16, 290 + k + 9),
                      (150 + 22 * math.sin(k / 20) + 16, 290 + k - 9), (150 + 22 * math.sin(k / 20) - 16, 290 + k + 9)]),
             colour) for k, colour in ((35, hex_colour('#4CC38A')), (75, hex_colour('#5EC8F2')), (110, hex_colour('#FF6B6B')))]
    return w, h, [(lambda x, y: body(x - 6, y - 8), SHADOW)] + quarters + spars + [(tail, INK)] + bows


def ball():
    s = 260
    c = s / 2
    disc = circle(c, c, 120)
    colours = ['#FF6B6B', '#FFFFFF', '#FFC93C', '#FFFFFF', '#4CC38A', '#FFFFFF', '#2A6FDB', '#FFFFFF']
    layers = [(lambda x, y: disc(x - 4, y - 8), SHADOW)]
    for i, colour in enumerate(colours):
        a0, a1 = math.radians(i * 45 - 90), math.radians((i + 1) * 45 - 90)
        wedge = polygon([(c, c), (c + 200 * math.cos(a0), c + 200 * math.sin(a0)), (c + 200 * math.cos((a0 + a1) / 2), c + 200 * math.sin((a0 + a1) / 2)),
                         (c + 200 * math.cos(a1), c + 200 * math.sin(a1))])
        layers.append((intersect(disc, wedge), hex_colour(colour)))
    layers += [(circle(c, c, 22), hex_colour('#FFC93C')), (circle(c, c, 22), hex_colour('#FFC93C')),
               (subtract(disc, circle(c - 20, c - 20, 124)), hex_colour('#1F2A44', 0.16)),
               (ellipse(c - 52, c - 60, 26, 16), hex_colour('#FFFFFF', 0.6))]
    return s, s, layers


def plane():
    w, h = 300, 200
    upper = polygon([(290, 100), (10, 20), (90, 100)])
    lower = polygon([(290, 100), (90, 100), (40, 180)])
    fold = polygon([(290, 100), (90, 100), (120, 130)])
    return w, h, [(lambda x, y: lower(x - 4, y - 10), SHADOW), (upper, WHITE), (lower, hex_colour('#E3F1FB')),
                  (fold, hex_colour('#B9D9F2')), (capsule(92, 100, 286, 100, 1.5), hex_colour('#2A6FDB', 0.5))]


def flag():
    w, h = 200, 300
    pole = rounded_rect(30, 20, 44, 290, 7)
    cloth = lambda x, y: max(polygon([(44, 30), (185, 30), (185, 130), (44, 130)])(x, y - 8 * math.sin((x - 44) / 25)), 0) if False else \
        polygon([(44, 30), (185, 30), (185, 130), (44, 130)])(x, y - 8 * math.sin((x - 44) / 25))
    return w, h, [(pole, hex_colour('#8A4B12')), (circle(37, 20, 12), hex_colour('#FFC93C')), (cloth, hex_colour('#FF6B6B')),
                  (lambda x, y: polygon(star_points(114, 80, 30, 13))(x, y - 8 * math.sin((x - 44) / 25)), WHITE)]


PICTURES = {'sky': sky, 'hills': hills, 'sun': sun, 'cloud': cloud, 'balloon': balloon, 'star': star, 'kite': kite,
            'ball': ball, 'plane': plane, 'flag': flag}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else 'assets/playground'
    os.makedirs(out, exist_ok=True)
    for name, make in PICTURES.items():
        if len(sys.argv) > 2 and name not in sys.argv[2:]:
            continue
        width, height, layers = make()
        write_png(os.path.join(out, name + '.png'), width, height, paint(width, height, layers))
        print(name, width, height)


if __name__ == '__main__':
    main()
