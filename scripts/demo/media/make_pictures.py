"""Writes the user-interface pictures of the demo into OUT (BUILD/demo): nine-slice sources, shadows,
the focus ring, badges, round buttons, icon glyphs, clouds, a kite and the pointing hand.
One picture pixel is one design unit of the 2732 x 2048 canvas.
    make_pictures.py OUT"""
import math
import os
import sys

import kpart
from kpdraw import (CORAL, INK, LEAF, SKY_BOTTOM, SKY_TOP, SUN, WHITE, circle, context, fill, rgb, rounded_rect,
                    save, shadow_surface, surface, vertical_gradient)

KEY = "#DFF1FC"     # keypad keys and digit boxes: a pale sky that reads on white and on the sky
SHADOW_OPACITY = 0.25
SHADOW_SIGMA = 16  # the blur's standard deviation, in design units
SHADOW_PAD = 48    # 3 sigma: how far the soft edge reaches beyond the shape


def write(out, name, surf):
    save(surf, os.path.join(out, name))


def shape_picture(w, h, radius, colour=WHITE):
    s = surface(w, h)
    ctx = context(s)
    rounded_rect(ctx, 0, 0, w, h, radius)
    fill(ctx, rgb(colour))
    return s


def framed_box(w, h, radius, colour, frame, width=6):
    s = surface(w, h)
    ctx = context(s)
    rounded_rect(ctx, 0, 0, w, h, radius)
    fill(ctx, rgb(frame))
    rounded_rect(ctx, width, width, w - 2 * width, h - 2 * width, radius - width)
    fill(ctx, rgb(colour))
    return s


def shadow_picture(w, h, radius):
    p = SHADOW_PAD
    return shadow_surface(w + 2 * p, h + 2 * p, lambda ctx: rounded_rect(ctx, p, p, w, h, radius), SHADOW_SIGMA,
                          SHADOW_OPACITY)


def outside_shadow_picture(w, h, radius, drop):
    """The shadow of a w x h card dropped `drop` below it, with the card's own area left clear, so the
    card can draw it over its picture as a child."""
    p = SHADOW_PAD
    s = shadow_picture(w, h, radius)
    ctx = context(s)
    ctx.set_operator(0)  # CLEAR: the card, `drop` above the shadow's shape
    rounded_rect(ctx, p, p - drop, w, h, radius)
    ctx.fill()
    return s


def ring_picture(inner_w, inner_h, inner_radius, width, colour):
    w, h = inner_w + 2 * width, inner_h + 2 * width
    s = surface(w, h)
    ctx = context(s)
    rounded_rect(ctx, 0, 0, w, h, inner_radius + width)
    rounded_rect(ctx, width, width, inner_w, inner_h, inner_radius)
    ctx.set_fill_rule(1)  # even-odd: the band between the two outlines
    fill(ctx, rgb(colour))
    return s


def disc(size, colour, rim=None, rim_width=0):
    s = surface(size, size)
    ctx = context(s)
    r = size / 2
    if rim is not None:
        circle(ctx, r, r, r)
        fill(ctx, rgb(rim))
        circle(ctx, r, r, r - rim_width)
    else:
        circle(ctx, r, r, r)
    fill(ctx, rgb(colour))
    return s, ctx


def button(size, base, glyph, glyph_colour, glyph_scale=0.62, **extra):
    s, ctx = disc(size, base)
    glyph(ctx, size / 2, size / 2, size * glyph_scale, rgb(glyph_colour), **extra)
    return s


def icon(glyph, size=120, **extra):
    s = surface(size, size)
    ctx = context(s)
    glyph(ctx, size / 2, size / 2, size, rgb(WHITE), **extra)
    return s


def cloud_picture(w):
    # The puffs reach 0.39 w above the centre and 0.25 w below it.
    h = int(w * 0.66)
    s = surface(w, h)
    ctx = context(s)
    kpart.cloud(ctx, w / 2, w * 0.40, w * 0.98)
    return s


def kite_picture():
    w, h = 240, 420
    s = surface(w, h)
    ctx = context(s)
    kpart.kite(ctx, w / 2, 120, 88, rgb(CORAL), rgb(SUN), angle=0.0, tail_phase=0.4)
    return s


def finger_picture():
    # The fingertip is 68 from the left and 12 from the top: pivot (0.31, 0.96) puts it on the target.
    w, h = 220, 300
    s = surface(w, h)
    ctx = context(s)
    kpart.pointing_hand(ctx, 68, 12, 220)
    return s


def balloons_button(size):
    s, ctx = disc(size, WHITE)
    for dx, dy, r, colour in ((-0.2, -0.06, 0.17, CORAL), (0.2, -0.04, 0.16, LEAF), (0.0, -0.14, 0.19, SUN)):
        kpart.balloon(ctx, size * (0.5 + dx), size * (0.5 + dy), size * r, rgb(colour), string_len=size * 0.28)
    return s


def star_burst(size):
    """The level-complete star: a big sun star with soft rays and sparkles."""
    import cairo
    s = surface(size, size)
    ctx = context(s)
    c = size / 2
    glow = cairo.RadialGradient(c, c, size * 0.1, c, c, c)
    glow.add_color_stop_rgba(0, 1, 0.95, 0.7, 0.8)
    glow.add_color_stop_rgba(1, 1, 0.95, 0.7, 0)
    circle(ctx, c, c, c)
    ctx.set_source(glow)
    ctx.fill()
    ctx.set_line_cap(1)
    ctx.set_line_width(size * 0.025)
    ctx.set_source_rgba(*rgb(SUN, 0.85))
    for i in range(16):
        a = i * math.pi / 8 + math.pi / 16
        r0, r1 = size * 0.36, size * (0.47 if i % 2 else 0.43)
        ctx.move_to(c + math.cos(a) * r0, c + math.sin(a) * r0)
        ctx.line_to(c + math.cos(a) * r1, c + math.sin(a) * r1)
    ctx.stroke()
    kpart.glyph_star(ctx, c, c, size * 0.62, rgb(SUN), outline=rgb("#F2A900"))
    for x, y, r in ((0.18, 0.2, 0.035), (0.84, 0.26, 0.028), (0.2, 0.8, 0.025), (0.8, 0.78, 0.035)):
        kpart.star_path(ctx, size * x, size * y, size * r, inner=0.35, points=4)
        fill(ctx, rgb(WHITE))
    return s


def pop_burst(size):
    """A balloon's pop: a ring of short white strokes and dots flying outwards, to flash where it burst."""
    s = surface(size, size)
    ctx = context(s)
    c = size / 2
    ctx.set_line_cap(1)
    for i in range(12):
        a = i * math.pi / 6 + (0.12 if i % 2 else 0)
        r0, r1 = size * (0.24 if i % 2 else 0.2), size * (0.4 if i % 2 else 0.46)
        ctx.set_line_width(size * (0.035 if i % 2 else 0.05))
        ctx.move_to(c + math.cos(a) * r0, c + math.sin(a) * r0)
        ctx.line_to(c + math.cos(a) * r1, c + math.sin(a) * r1)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.stroke()
        d = a + math.pi / 12
        circle(ctx, c + math.cos(d) * size * 0.34, c + math.sin(d) * size * 0.34, size * 0.022)
        fill(ctx, rgb(SUN) if i % 3 == 0 else rgb(WHITE))
    return s


def preview_placeholder(w, h):
    """Stands in for an episode preview that cannot be read: a calm pale-sky card with a cloud, soft
    hills and a resting kite, in the palette, with nothing that reads as an error to a child."""
    s = vertical_gradient(w, h, rgb("#DFF1FC"), rgb("#A9DDF5"))
    ctx = context(s)
    # The top left stays quiet: the card's number badge sits there.
    kpart.cloud(ctx, w * 0.36, h * 0.42, w * 0.3, alpha=0.9)
    kpart.cloud(ctx, w * 0.8, h * 0.2, w * 0.2, alpha=0.7)
    kpart.hills(ctx, w, h, h * 0.74, kpart.lighter(rgb(LEAF), 0.35), kpart.lighter(rgb(LEAF), 0.15))
    kpart.kite(ctx, w * 0.66, h * 0.34, h * 0.12, kpart.lighter(rgb(CORAL), 0.25), kpart.lighter(rgb(SUN), 0.2),
               angle=0.25, tail_phase=0.3, string_to=(w * 0.5, h * 0.9))
    return s


def lock_badge(size):
    # Drawn at the size the card shows it (it overlaps the number badge's lower right), so it is never
    # scaled down; the rim scales with it (8 on a 120 badge).
    s, ctx = disc(size, INK, rim=WHITE, rim_width=round(size / 15))
    kpart.glyph_padlock(ctx, size / 2, size / 2, size * 0.6, rgb(WHITE), hole=rgb(INK))
    return s


def ring_pieces(inner_w, inner_h, inner_radius, width, band):
    """The sun ring around an inner_w x inner_h card cut in four pieces that a countdown fills in turn,
    clockwise from the top left: the top band (with both top corners), the right edge, the bottom band
    (with both bottom corners) and the left edge; each band is `band` deep."""
    ring = ring_picture(inner_w, inner_h, inner_radius, width, SUN)
    w, h = inner_w + 2 * width, inner_h + 2 * width
    boxes = {"top": (0, 0, w, band), "right": (w - band, band, band, h - 2 * band),
             "bottom": (0, h - band, w, band), "left": (0, band, band, h - 2 * band)}
    pieces = {}
    for name, (x, y, bw, bh) in boxes.items():
        piece = surface(bw, bh)
        ctx = context(piece)
        ctx.set_source_surface(ring, -x, -y)
        ctx.paint()
        pieces[name] = piece
    return pieces


def seek_thumb(size):
    """The seek bar's round thumb: white with a sun rim, over a soft shadow so it reads on any picture."""
    pad = SHADOW_PAD // 2
    total = size + 2 * pad
    s = shadow_surface(total, total, lambda ctx: circle(ctx, total / 2, total / 2 + 6, size / 2), 8, 0.35)
    ctx = context(s)
    circle(ctx, total / 2, total / 2, size / 2)
    fill(ctx, rgb(SUN))
    circle(ctx, total / 2, total / 2, size / 2 - 14)
    fill(ctx, rgb(WHITE))
    return s


def player_pictures(out):
    """The episode player's controls and end card."""
    # Over the picture the keys wear a white rim, so they read on any frame of any episode.
    write(out, "buttons/player-key.png", disc(220, LEAF, rim=WHITE, rim_width=10)[0])
    rimmed_close, ctx = disc(160, CORAL, rim=WHITE, rim_width=8)
    kpart.glyph_close(ctx, 80, 80, 160 * 0.62, rgb(INK))
    write(out, "buttons/player-close.png", rimmed_close)
    write(out, "icons/pause.png", icon(kpart.glyph_pause))
    # The centre key's glyphs, drawn at the size it shows them.
    write(out, "icons/pause-150.png", icon(kpart.glyph_pause, size=150))
    write(out, "icons/play-150.png", icon(kpart.glyph_play, size=150))
    write(out, "icons/again.png", icon(kpart.glyph_again))
    write(out, "ui/pill-40.png", shape_picture(80, 40, 20))
    write(out, "ui/seek-thumb.png", seek_thumb(120))
    # The next episode's card is 660 x 495 (a preview at three quarters), its corners 36.
    for name, piece in ring_pieces(660, 495, 36, 16, 64).items():
        write(out, f"ui/ring-next-{name}.png", piece)
    write(out, "ui/ring-next-track.png", ring_picture(660, 495, 36, 16, WHITE))


def main(out):
    write(out, "ui/sky.png", vertical_gradient(1366, 1024, rgb(SKY_TOP), rgb(SKY_BOTTOM)))
    # Nine-slice sources (borders in the docs): white, tinted by the scene where another colour is wanted.
    write(out, "ui/card.png", shape_picture(128, 128, 48))
    write(out, "ui/popup.png", shape_picture(160, 160, 64))
    for height in (120, 160, 180):
        write(out, f"ui/pill-{height}.png", shape_picture(2 * height, height, height / 2))
    write(out, "ui/digit-box.png", framed_box(200, 240, 48, KEY, "#C3D3E8"))
    write(out, "ui/digit-box-active.png", framed_box(200, 240, 48, WHITE, SUN, width=10))
    write(out, "ui/progress-track.png", shape_picture(1100, 80, 40, "#E4ECF6"))
    write(out, "ui/progress-fill.png", shape_picture(1100, 80, 40, SUN))
    write(out, "ui/progress-track-48.png", shape_picture(1200, 48, 24, "#E4ECF6"))
    write(out, "ui/progress-fill-48.png", shape_picture(1200, 48, 24, SUN))
    write(out, "ui/preview-placeholder.png", preview_placeholder(880, 660))
    write(out, "ui/shadow-card.png", outside_shadow_picture(192, 192, 48, 16))
    write(out, "ui/shadow-popup.png", shadow_picture(160, 160, 64))
    write(out, "ui/shadow-pill-180.png", shadow_picture(360, 180, 90))
    write(out, "ui/ring-card.png", ring_picture(128, 128, 48, 16, SUN))
    for size in (120, 160, 180, 220):
        write(out, f"ui/disc-{size}.png", disc(size, WHITE)[0])
    write(out, "ui/badge-sun.png", disc(120, SUN, rim=WHITE, rim_width=8)[0])
    write(out, "ui/badge-lock.png", lock_badge(72))
    write(out, "ui/cloud-1.png", cloud_picture(600))
    write(out, "ui/cloud-2.png", cloud_picture(420))
    write(out, "ui/kite.png", kite_picture())
    write(out, "ui/finger.png", finger_picture())
    write(out, "ui/star-burst.png", star_burst(480))
    write(out, "ui/pop-burst.png", pop_burst(360))

    # Whole round buttons at their design sizes.
    write(out, "buttons/grownups.png", button(180, WHITE, kpart.glyph_padlock, INK, 0.58, hole=rgb(WHITE)))
    write(out, "buttons/home.png", button(180, WHITE, kpart.glyph_home, INK, 0.6, door=rgb(WHITE)))
    write(out, "buttons/language.png", button(180, WHITE, kpart.glyph_globe, INK, 0.66))
    write(out, "buttons/exit.png", button(180, CORAL, kpart.glyph_exit, WHITE, 0.6))
    write(out, "buttons/close.png", button(160, CORAL, kpart.glyph_close, WHITE, 0.7))
    write(out, "buttons/play.png", button(180, LEAF, kpart.glyph_play, WHITE, 0.7))
    write(out, "buttons/balloons.png", balloons_button(240))
    write(out, "buttons/key.png", disc(220, KEY)[0])
    write(out, "buttons/key-delete.png", button(220, SUN, kpart.glyph_delete, INK, 0.62, cross=rgb(SUN)))
    write(out, "buttons/key-close.png", button(220, CORAL, kpart.glyph_close, WHITE, 0.55))
    star_on = surface(160, 160)
    ctx = context(star_on)
    kpart.glyph_star(ctx, 80, 80, 150, rgb(SUN), outline=rgb("#F2A900"))
    write(out, "buttons/star-on.png", star_on)
    star_off = surface(160, 160)
    ctx = context(star_off)
    kpart.glyph_star(ctx, 80, 80, 150, rgb("#E4EAF3"), outline=rgb("#AEB9CC"))
    write(out, "buttons/star-off.png", star_off)

    # Glyphs alone, white on transparent (tint them), 120 square.
    write(out, "icons/padlock.png", icon(kpart.glyph_padlock))
    write(out, "icons/close.png", icon(kpart.glyph_close))
    write(out, "icons/home.png", icon(kpart.glyph_home))
    write(out, "icons/exit.png", icon(kpart.glyph_exit))
    write(out, "icons/star.png", icon(kpart.glyph_star))
    write(out, "icons/delete.png", icon(kpart.glyph_delete))
    write(out, "icons/globe.png", icon(kpart.glyph_globe))
    write(out, "icons/check.png", icon(kpart.glyph_check))
    write(out, "icons/play.png", icon(kpart.glyph_play))

    player_pictures(out)


if __name__ == "__main__":
    main(sys.argv[1])
