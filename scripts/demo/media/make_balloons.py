"""Writes the "Balloons" mini-game's layered artwork as an OpenRaster file, OUT (BUILD/demo/games/Balloons.ora),
laid out the way GIMP and Krita write one: the stored "mimetype" entry first, stack.xml, one PNG per layer
under data/ (each cropped to what it shows, placed by its x and y), mergedimage.png and
Thumbnails/thumbnail.png. The canvas is 2732 x 2048; stack.xml lists the topmost layer first.
Each layer's picture is also written beside it as <folder of OUT>/Balloons/<layer name without spaces>.png,
the sprites a scene lists to match the layers by name.
    make_balloons.py OUT"""
import io
import os
import sys
import zipfile
from xml.sax.saxutils import quoteattr

import cairo
import numpy as np

import kpart
from kpdraw import CORAL, LEAF, SKY_BOTTOM, SKY_TOP, SUN, context, pixels, rgb, surface, vertical_gradient

W, H = 2732, 2048

BALLOONS = [  # name, colour, centre of the body
    ("Balloon Red", CORAL, (470, 1180)),
    ("Balloon Yellow", SUN, (830, 1390)),
    ("Balloon Green", LEAF, (1190, 1150)),
    ("Balloon Pink", "#FF7EB6", (1550, 1380)),
    ("Balloon Purple", "#9B6BDF", (1910, 1160)),
    ("Balloon Orange", "#FF9F43", (2270, 1370)),
]
BALLOON_R = 150


def layer(draw):
    s = surface(W, H)
    draw(context(s))
    return s


def crop(s):
    """The smallest part of s that holds every visible pixel, and its top-left corner on the canvas."""
    a = pixels(s)[..., 3]
    rows, cols = np.nonzero(a.any(axis=1))[0], np.nonzero(a.any(axis=0))[0]
    y0, y1, x0, x1 = int(rows[0]), int(rows[-1]) + 1, int(cols[0]), int(cols[-1]) + 1
    out = surface(x1 - x0, y1 - y0)
    ctx = cairo.Context(out)
    ctx.set_source_surface(s, -x0, -y0)
    ctx.paint()
    return out, x0, y0


def png_bytes(s):
    buf = io.BytesIO()
    s.write_to_png(buf)
    return buf.getvalue()


def hills(ctx):
    ground = H * 0.86
    kpart.hills(ctx, W, H, ground, rgb("#7FCB7A"), rgb("#45B06A"), phase=0.6)
    for x, size in ((180, 190), (330, 140), (2440, 170), (2580, 120)):
        kpart.tree(ctx, x, ground - H * 0.05, size, rgb("#2E8B57"))
    for i, x in enumerate((560, 640, 720, 1900, 1990, 2080, 1250, 1330)):
        kpart.flower(ctx, x, H * (0.93 + 0.02 * ((i * 7) % 3)), 12, rgb("#FFFFFF") if i % 2 else rgb(CORAL))


def layers():
    """(name, file name, surface, x, y), bottom layer first."""
    out = []

    def add(name, s, full=False):
        if full:
            out.append((name, s, 0, 0))
        else:
            out.append((name, *crop(s)))

    add("Sky", vertical_gradient(W, H, rgb(SKY_TOP), rgb(SKY_BOTTOM)), full=True)
    add("Sun", layer(lambda ctx: kpart.sun(ctx, 2390, 330, 150, face=True)))
    for i, (x, y, w) in enumerate(((700, 300, 560), (1500, 520, 420), (1840, 200, 340))):
        add(f"Cloud {i + 1}", layer(lambda ctx, x=x, y=y, w=w: kpart.cloud(ctx, x, y, w)))
    add("Hills", layer(hills))
    for name, colour, (x, y) in BALLOONS:
        add(name, layer(lambda ctx, x=x, y=y, c=colour: kpart.balloon(ctx, x, y, BALLOON_R, rgb(c), string_len=260)))
    return out


def stack_xml(entries):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<image version="0.0.5" w="{W}" h="{H}" xres="72" yres="72">',
             ' <stack>']
    for name, src, x, y in reversed(entries):  # topmost first
        lines.append(f'  <layer name={quoteattr(name)} src={quoteattr(src)} x="{x}" y="{y}" opacity="1.000" '
                     'visibility="visible" composite-op="svg:src-over"/>')
    lines += [' </stack>', '</image>', '']
    return "\n".join(lines).encode("utf-8")


def entry(name, compress):
    info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
    info.compress_type = compress
    info.external_attr = 0o644 << 16
    return info


def main(path):
    parts = layers()
    merged = surface(W, H)
    mctx = cairo.Context(merged)
    files, entries = [], []
    for name, s, x, y in parts:
        src = "data/" + name.lower().replace(" ", "-") + ".png"
        files.append((src, png_bytes(s)))
        entries.append((name, src, x, y))
        mctx.set_source_surface(s, x, y)
        mctx.paint()
    thumb = surface(256, 192)
    tctx = cairo.Context(thumb)
    tctx.scale(256 / W, 192 / H)
    tctx.set_source_surface(merged, 0, 0)
    tctx.get_source().set_filter(cairo.FILTER_BEST)
    tctx.paint()

    sprites = os.path.join(os.path.dirname(path) or ".", "Balloons")
    os.makedirs(sprites, exist_ok=True)
    for (name, _, _, _), (_, data) in zip(entries, files):
        with open(os.path.join(sprites, name.replace(" ", "") + ".png"), "wb") as f:
            f.write(data)
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w") as z:
        z.writestr(entry("mimetype", zipfile.ZIP_STORED), b"image/openraster")
        z.writestr(entry("stack.xml", zipfile.ZIP_DEFLATED), stack_xml(entries))
        for src, data in files:
            z.writestr(entry(src, zipfile.ZIP_DEFLATED), data)
        z.writestr(entry("mergedimage.png", zipfile.ZIP_DEFLATED), png_bytes(merged))
        z.writestr(entry("Thumbnails/thumbnail.png", zipfile.ZIP_DEFLATED), png_bytes(thumb))
    # Readers find the format by the first entry: the stored, uncompressed "mimetype".
    with zipfile.ZipFile(tmp) as z:
        first = z.infolist()[0]
        assert first.filename == "mimetype" and first.compress_type == zipfile.ZIP_STORED and not first.extra
        assert z.testzip() is None
    os.replace(tmp, path)


if __name__ == "__main__":
    main(sys.argv[1])
