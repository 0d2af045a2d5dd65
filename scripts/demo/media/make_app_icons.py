"""The app's icons for the web page and its home-screen entry: a red kite in a blue sky with a sun and
a cloud, on a rounded square (any-purpose) and full-bleed (maskable: the platform cuts its own shape
within the middle 80 %).
    app-icon-192.png, app-icon-512.png             rounded square, transparent corners
    app-icon-maskable-512.png                      full bleed
    favicon-32.png                                 the same small
"""
import os
import sys

import kpart
from kpdraw import context, mix, rgb, rounded_rect, save, surface

SKY_TOP, SKY_BOTTOM = rgb("#5ec8f4"), rgb("#2a72dd")


def icon(size, is_maskable):
    surf = surface(size, size)
    ctx = context(surf)
    s = size / 512.0
    if is_maskable:
        ctx.rectangle(0, 0, size, size)
    else:
        rounded_rect(ctx, 0, 0, size, size, 112 * s)
    ctx.save()
    ctx.clip()
    steps = 64
    for i in range(steps):
        ctx.rectangle(0, size * i / steps, size, size / steps + 1)
        ctx.set_source_rgba(*mix(SKY_TOP, SKY_BOTTOM, i / (steps - 1)))
        ctx.fill()
    # The content stays inside the maskable safe circle (radius 40 % of the side).
    inset = 0.1 if is_maskable else 0.0
    k = 1.0 - 2 * inset
    def at(x, y):
        return (size * (inset + k * x / 512.0), size * (inset + k * y / 512.0))
    kpart.sun(ctx, *at(392, 120), 58 * s * k)
    kpart.cloud(ctx, *at(150, 150), 170 * s * k)
    kpart.hills(ctx, size, size, size * (inset + k * 430 / 512.0), rgb("#7fcf6f"), rgb("#44ad55"))
    kx, ky = at(240, 222)
    kpart.kite(ctx, kx, ky, 84 * s * k, rgb("#ff5a5a"), rgb("#ffcc33"), angle=-0.2, string_to=at(330, 470))
    ctx.restore()
    return surf


def main(out):
    os.makedirs(out, exist_ok=True)
    save(icon(512, False), os.path.join(out, "app-icon-512.png"))
    save(icon(192, False), os.path.join(out, "app-icon-192.png"))
    save(icon(512, True), os.path.join(out, "app-icon-maskable-512.png"))
    save(icon(32, False), os.path.join(out, "favicon-32.png"))


if __name__ == "__main__":
    main(sys.argv[1])
