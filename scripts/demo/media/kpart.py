"""The demo's artwork pieces (sun, clouds, hills, trees, kite, balloon, birds, flags, icon glyphs, the
pointing hand), drawn with cairo at any position and size. Each takes a context and draws in place."""
import math

from kpdraw import CORAL, INK, LEAF, SUN, WHITE, circle, fill, hsl, mix, rgb, rounded_rect


def darker(colour, amount):
    return mix(colour, (0, 0, 0, colour[3]), amount)


def lighter(colour, amount):
    return mix(colour, (1, 1, 1, colour[3]), amount)


# --- sky things -------------------------------------------------------------------------------

def sun(ctx, cx, cy, r, t=0.0, face=True, rays=True, glow=True, disc=True):
    """The sun: a soft glow, gently turning rays, the disc and (for episodes) a smiling face; the flags
    draw one part alone (animations keep the still parts as pictures)."""
    import cairo
    if glow:
        _sun_glow(ctx, cx, cy, r)
    if rays:
        _sun_rays(ctx, cx, cy, r, t)
    if disc:
        _sun_disc(ctx, cx, cy, r, face)


def _sun_glow(ctx, cx, cy, r):
    import cairo
    glow = cairo.RadialGradient(cx, cy, r * 0.8, cx, cy, r * 2.2)
    glow.add_color_stop_rgba(0, 1, 0.95, 0.7, 0.55)
    glow.add_color_stop_rgba(1, 1, 0.95, 0.7, 0)
    circle(ctx, cx, cy, r * 2.2)
    ctx.set_source(glow)
    ctx.fill()


def _sun_rays(ctx, cx, cy, r, t):
    if True:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(t * 0.25)
        ctx.set_line_cap(1)  # round
        ctx.set_line_width(r * 0.16)
        ctx.set_source_rgba(*rgb(SUN, 0.9))
        for i in range(12):
            a = i * math.pi / 6
            inner, outer = r * 1.22, r * (1.5 if i % 2 == 0 else 1.4)
            ctx.move_to(math.cos(a) * inner, math.sin(a) * inner)
            ctx.line_to(math.cos(a) * outer, math.sin(a) * outer)
        ctx.stroke()
        ctx.restore()


def _sun_disc(ctx, cx, cy, r, face):
    circle(ctx, cx, cy, r)
    fill(ctx, rgb(SUN))
    circle(ctx, cx - r * 0.45, cy - r * 0.45, r * 0.24)
    fill(ctx, (1, 1, 1, 0.25))
    if face:
        ink = rgb("#C7771A")
        for dx in (-0.33, 0.33):
            circle(ctx, cx + dx * r, cy - 0.12 * r, r * 0.09)
            fill(ctx, ink)
        for dx in (-0.55, 0.55):
            circle(ctx, cx + dx * r, cy + 0.18 * r, r * 0.13)
            fill(ctx, rgb("#FF9E7A", 0.55))
        ctx.set_line_width(r * 0.085)
        ctx.set_line_cap(1)
        ctx.arc(cx, cy + 0.05 * r, r * 0.36, math.radians(30), math.radians(150))
        ctx.set_source_rgba(*ink)
        ctx.stroke()


def cloud_path(ctx, cx, cy, w):
    """A fluffy cloud w wide (about w / 2 high) with a flat bottom, centred on (cx, cy)."""
    h = w * 0.5
    base = cy + h * 0.32
    puffs = [(-0.30, 0.05, 0.20), (-0.08, -0.12, 0.27), (0.18, -0.03, 0.22), (0.34, 0.10, 0.15)]
    for px, py, pr in puffs:
        circle(ctx, cx + px * w, cy + py * w, pr * w)
    rounded_rect(ctx, cx - w * 0.46, base - h * 0.42, w * 0.92, h * 0.42, h * 0.21)


def cloud(ctx, cx, cy, w, alpha=1.0):
    import cairo
    ctx.save()
    ctx.push_group()
    cloud_path(ctx, cx, cy, w)
    fill(ctx, (1, 1, 1, 1))
    # A light blue underside gives the cloud its roundness: the cloud less itself raised a little.
    ctx.push_group()
    cloud_path(ctx, cx, cy, w)
    fill(ctx, rgb("#D8ECFA"))
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    cloud_path(ctx, cx - w * 0.015, cy - w * 0.05, w * 0.98)
    fill(ctx, (0, 0, 0, 1))
    ctx.pop_group_to_source()
    ctx.paint()
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def hills(ctx, w, h, base_y, colour_back, colour_front, phase=0.0):
    """Two rows of rolling hills across a w x h picture, the front one topping out near base_y."""
    def row(y, amp, freq, shift, colour):
        ctx.move_to(0, h)
        steps = 48
        for i in range(steps + 1):
            x = w * i / steps
            yy = y - amp * (0.6 * math.sin(freq * x / w * 2 * math.pi + shift) +
                            0.4 * math.sin(freq * 1.9 * x / w * 2 * math.pi + shift * 1.7 + 1.3))
            ctx.line_to(x, yy)
        ctx.line_to(w, h)
        ctx.close_path()
        fill(ctx, colour)
    row(base_y - h * 0.07, h * 0.05, 1.1, 0.4 + phase, colour_back)
    row(base_y + h * 0.04, h * 0.045, 0.8, 2.2 + phase, colour_front)


def tree(ctx, x, ground_y, size, crown):
    ctx.rectangle(x - size * 0.07, ground_y - size * 0.55, size * 0.14, size * 0.6)
    fill(ctx, rgb("#8B5A3C"))
    circle(ctx, x, ground_y - size * 0.75, size * 0.36)
    fill(ctx, crown)
    circle(ctx, x - size * 0.1, ground_y - size * 0.85, size * 0.14)
    fill(ctx, lighter(crown, 0.25))


def flower(ctx, x, y, r, colour):
    for i in range(5):
        a = i * 2 * math.pi / 5
        circle(ctx, x + math.cos(a) * r, y + math.sin(a) * r, r * 0.75)
        fill(ctx, colour)
    circle(ctx, x, y, r * 0.6)
    fill(ctx, rgb(SUN))


def bird(ctx, x, y, size, flap):
    """A small bird as a soft 'v'; flap in -1..1 lifts the wings."""
    ctx.set_line_width(size * 0.16)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    lift = size * (0.35 + 0.25 * flap)
    ctx.move_to(x - size, y - lift)
    ctx.curve_to(x - size * 0.6, y - lift * 1.1, x - size * 0.2, y - lift * 0.6, x, y)
    ctx.curve_to(x + size * 0.2, y - lift * 0.6, x + size * 0.6, y - lift * 1.1, x + size, y - lift)
    ctx.set_source_rgba(*rgb(INK, 0.55))
    ctx.stroke()


# --- the heroes -------------------------------------------------------------------------------

def kite(ctx, cx, cy, size, colour_a, colour_b, angle=0.0, tail_phase=0.0, string_to=None):
    """A diamond kite of height about 2.5 * size centred on its cross, with a bowed tail."""
    if string_to is not None:
        sx, sy = string_to
        ctx.move_to(cx, cy + size * 0.1)
        ctx.curve_to(cx + (sx - cx) * 0.3, cy + (sy - cy) * 0.55, cx + (sx - cx) * 0.7, sy - (sy - cy) * 0.2, sx, sy)
        ctx.set_line_width(max(1.5, size * 0.035))
        ctx.set_source_rgba(1, 1, 1, 0.85)
        ctx.stroke()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    top, right, bottom, left = (0, -size * 1.1), (size * 0.82, -size * 0.15), (0, size * 1.35), (-size * 0.82, -size * 0.15)
    centre = (0, -size * 0.15)
    # Tail first, behind the kite.
    ctx.move_to(*bottom)
    pts = []
    for i in range(1, 9):
        t = i / 8
        x = math.sin(t * 5 + tail_phase) * size * 0.28 * t
        y = bottom[1] + t * size * 1.9
        pts.append((x, y))
        ctx.line_to(x, y)
    ctx.set_line_width(max(1.5, size * 0.04))
    ctx.set_source_rgba(*darker(colour_a, 0.35))
    ctx.stroke()
    for i, (x, y) in enumerate(pts[1::2]):
        bow = colour_b if i % 2 == 0 else colour_a
        s = size * 0.16
        ctx.move_to(x, y)
        ctx.line_to(x - s, y - s * 0.65)
        ctx.line_to(x - s, y + s * 0.65)
        ctx.close_path()
        ctx.move_to(x, y)
        ctx.line_to(x + s, y - s * 0.65)
        ctx.line_to(x + s, y + s * 0.65)
        ctx.close_path()
        fill(ctx, bow)
    panels = [(top, right, colour_a), (right, bottom, colour_b), (bottom, left, colour_a), (left, top, colour_b)]
    for p, q, c in panels:
        ctx.move_to(*centre)
        ctx.line_to(*p)
        ctx.line_to(*q)
        ctx.close_path()
        fill(ctx, c)
    ctx.move_to(*top)
    ctx.line_to(*right)
    ctx.line_to(*bottom)
    ctx.line_to(*left)
    ctx.close_path()
    ctx.set_line_join(1)
    ctx.set_line_width(size * 0.07)
    ctx.set_source_rgba(*darker(colour_a, 0.3))
    ctx.stroke()
    ctx.set_line_width(size * 0.035)
    ctx.move_to(*top)
    ctx.line_to(*bottom)
    ctx.move_to(*left)
    ctx.line_to(*right)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.stroke()
    ctx.restore()


def balloon(ctx, cx, cy, r, colour, sway=0.0, string_len=None, shine=True):
    """A balloon of radius r (body about 2r wide, 2.3r high) centred on (cx, cy), with its string."""
    string_len = r * 2.2 if string_len is None else string_len
    bottom = cy + r * 1.18
    ctx.move_to(cx, bottom + r * 0.12)
    ctx.curve_to(cx + r * 0.25 * (1 + sway), bottom + string_len * 0.35,
                 cx - r * 0.25 * (1 - sway), bottom + string_len * 0.7,
                 cx + r * 0.1 * sway, bottom + string_len)
    ctx.set_line_width(max(1.5, r * 0.045))
    ctx.set_source_rgba(*rgb(INK, 0.55))
    ctx.stroke()
    # Knot.
    ctx.move_to(cx, bottom - r * 0.02)
    ctx.line_to(cx - r * 0.13, bottom + r * 0.16)
    ctx.line_to(cx + r * 0.13, bottom + r * 0.16)
    ctx.close_path()
    fill(ctx, darker(colour, 0.15))
    # Body: a slightly pointed egg.
    ctx.move_to(cx, cy - r * 1.12)
    ctx.curve_to(cx + r * 0.62, cy - r * 1.12, cx + r * 1.02, cy - r * 0.6, cx + r * 1.0, cy - r * 0.05)
    ctx.curve_to(cx + r * 0.98, cy + r * 0.62, cx + r * 0.42, cy + r * 1.1, cx, bottom)
    ctx.curve_to(cx - r * 0.42, cy + r * 1.1, cx - r * 0.98, cy + r * 0.62, cx - r * 1.0, cy - r * 0.05)
    ctx.curve_to(cx - r * 1.02, cy - r * 0.6, cx - r * 0.62, cy - r * 1.12, cx, cy - r * 1.12)
    ctx.close_path()
    import cairo
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r * 1.25)
    g.add_color_stop_rgba(0, *lighter(colour, 0.25))
    g.add_color_stop_rgba(0.7, *colour)
    g.add_color_stop_rgba(1, *darker(colour, 0.18))
    ctx.set_source(g)
    ctx.fill()
    if shine:
        ctx.save()
        ctx.translate(cx - r * 0.42, cy - r * 0.5)
        ctx.rotate(-0.6)
        ctx.scale(1, 1.7)
        circle(ctx, 0, 0, r * 0.13)
        ctx.restore()
        fill(ctx, (1, 1, 1, 0.6))


# --- glyphs (icons), drawn in one colour inside a box of side s centred on (cx, cy) -------------

def glyph_padlock(ctx, cx, cy, s, colour, hole=None):
    body_w, body_h = s * 0.62, s * 0.48
    bx, by = cx - body_w / 2, cy - s * 0.06
    ctx.set_line_width(s * 0.11)
    ctx.set_line_cap(0)
    ctx.arc(cx, by, s * 0.19, math.pi, 2 * math.pi)
    ctx.move_to(cx - s * 0.19, by)
    ctx.line_to(cx - s * 0.19, by + s * 0.04)
    ctx.move_to(cx + s * 0.19, by)
    ctx.line_to(cx + s * 0.19, by + s * 0.04)
    ctx.set_source_rgba(*colour)
    ctx.stroke()
    rounded_rect(ctx, bx, by, body_w, body_h, s * 0.09)
    fill(ctx, colour)
    if hole is not None:
        circle(ctx, cx, by + body_h * 0.42, s * 0.065)
        fill(ctx, hole)
        ctx.rectangle(cx - s * 0.03, by + body_h * 0.42, s * 0.06, body_h * 0.3)
        fill(ctx, hole)


def glyph_close(ctx, cx, cy, s, colour):
    d = s * 0.26
    ctx.set_line_width(s * 0.13)
    ctx.set_line_cap(1)
    ctx.move_to(cx - d, cy - d)
    ctx.line_to(cx + d, cy + d)
    ctx.move_to(cx + d, cy - d)
    ctx.line_to(cx - d, cy + d)
    ctx.set_source_rgba(*colour)
    ctx.stroke()


def glyph_home(ctx, cx, cy, s, colour, door=None):
    ctx.set_line_join(1)
    ctx.move_to(cx, cy - s * 0.36)
    ctx.line_to(cx + s * 0.38, cy - s * 0.02)
    ctx.line_to(cx + s * 0.27, cy - s * 0.02)
    ctx.line_to(cx + s * 0.27, cy + s * 0.33)
    ctx.line_to(cx - s * 0.27, cy + s * 0.33)
    ctx.line_to(cx - s * 0.27, cy - s * 0.02)
    ctx.line_to(cx - s * 0.38, cy - s * 0.02)
    ctx.close_path()
    ctx.set_line_width(s * 0.06)
    ctx.set_source_rgba(*colour)
    ctx.fill_preserve()
    ctx.stroke()
    if door is not None:
        rounded_rect(ctx, cx - s * 0.08, cy + s * 0.1, s * 0.16, s * 0.23, s * 0.04)
        fill(ctx, door)


def glyph_exit(ctx, cx, cy, s, colour):
    """An open door with an arrow leaving through it."""
    ctx.set_line_width(s * 0.08)
    ctx.set_line_join(1)
    ctx.set_line_cap(1)
    # Door frame.
    ctx.move_to(cx + s * 0.02, cy - s * 0.22)
    ctx.line_to(cx + s * 0.02, cy - s * 0.36)
    ctx.line_to(cx - s * 0.34, cy - s * 0.36)
    ctx.line_to(cx - s * 0.34, cy + s * 0.36)
    ctx.line_to(cx + s * 0.02, cy + s * 0.36)
    ctx.line_to(cx + s * 0.02, cy + s * 0.22)
    ctx.set_source_rgba(*colour)
    ctx.stroke()
    # Door leaf, swung open.
    ctx.move_to(cx - s * 0.34, cy - s * 0.36)
    ctx.line_to(cx - s * 0.12, cy - s * 0.27)
    ctx.line_to(cx - s * 0.12, cy + s * 0.42)
    ctx.line_to(cx - s * 0.34, cy + s * 0.36)
    ctx.close_path()
    ctx.fill()
    # Arrow.
    ctx.move_to(cx - s * 0.02, cy)
    ctx.line_to(cx + s * 0.36, cy)
    ctx.move_to(cx + s * 0.22, cy - s * 0.14)
    ctx.line_to(cx + s * 0.37, cy)
    ctx.line_to(cx + s * 0.22, cy + s * 0.14)
    ctx.stroke()


def star_path(ctx, cx, cy, r, inner=0.48, points=5, rounding=0.0):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def glyph_star(ctx, cx, cy, s, colour, outline=None):
    star_path(ctx, cx, cy + s * 0.03, s * 0.46)
    ctx.set_line_join(1)
    ctx.set_line_width(s * 0.09)
    ctx.set_source_rgba(*(outline or colour))
    ctx.stroke_preserve()
    fill(ctx, colour)


def glyph_delete(ctx, cx, cy, s, colour, cross=None):
    """The delete key: a tag pointing left with a cross in it."""
    w, h = s * 0.72, s * 0.46
    x0 = cx - w / 2 + s * 0.04
    ctx.move_to(x0, cy)
    ctx.line_to(x0 + h * 0.45, cy - h / 2)
    ctx.line_to(x0 + w, cy - h / 2)
    ctx.line_to(x0 + w, cy + h / 2)
    ctx.line_to(x0 + h * 0.45, cy + h / 2)
    ctx.close_path()
    ctx.set_line_join(1)
    ctx.set_line_width(s * 0.07)
    ctx.set_source_rgba(*colour)
    ctx.fill_preserve()
    ctx.stroke()
    if cross is not None:
        mx = x0 + h * 0.45 + (w - h * 0.45) * 0.45
        d = h * 0.22
        ctx.set_line_width(s * 0.065)
        ctx.set_line_cap(1)
        ctx.move_to(mx - d, cy - d)
        ctx.line_to(mx + d, cy + d)
        ctx.move_to(mx + d, cy - d)
        ctx.line_to(mx - d, cy + d)
        ctx.set_source_rgba(*cross)
        ctx.stroke()


def glyph_globe(ctx, cx, cy, s, colour):
    r = s * 0.38
    ctx.set_line_width(s * 0.065)
    ctx.set_source_rgba(*colour)
    circle(ctx, cx, cy, r)
    ctx.stroke()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(0.45, 1)
    circle(ctx, 0, 0, r)
    ctx.restore()
    ctx.stroke()
    ctx.move_to(cx, cy - r)
    ctx.line_to(cx, cy + r)
    ctx.move_to(cx - r, cy)
    ctx.line_to(cx + r, cy)
    for dy in (-0.5, 0.5):
        half = r * math.sqrt(1 - dy * dy)
        ctx.move_to(cx - half, cy + dy * r)
        ctx.line_to(cx + half, cy + dy * r)
    ctx.stroke()


def glyph_check(ctx, cx, cy, s, colour):
    ctx.set_line_width(s * 0.14)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    ctx.move_to(cx - s * 0.26, cy + s * 0.01)
    ctx.line_to(cx - s * 0.07, cy + s * 0.2)
    ctx.line_to(cx + s * 0.28, cy - s * 0.2)
    ctx.set_source_rgba(*colour)
    ctx.stroke()


def glyph_play(ctx, cx, cy, s, colour):
    r = s * 0.3
    ctx.move_to(cx - r * 0.7, cy - r)
    ctx.line_to(cx + r * 1.05, cy)
    ctx.line_to(cx - r * 0.7, cy + r)
    ctx.close_path()
    ctx.set_line_join(1)
    ctx.set_line_width(s * 0.08)
    ctx.set_source_rgba(*colour)
    ctx.fill_preserve()
    ctx.stroke()



def glyph_pause(ctx, cx, cy, s, colour):
    """Two rounded upright bars."""
    w, h = s * 0.17, s * 0.58
    for dx in (-0.16, 0.16):
        rounded_rect(ctx, cx + s * dx - w / 2, cy - h / 2, w, h, w * 0.35)
        fill(ctx, colour)


def glyph_again(ctx, cx, cy, s, colour):
    """A round arrow going clockwise from the top, its head at the end: play it again."""
    r = s * 0.29
    start, end = -math.pi * 0.22, math.pi * 1.42
    ctx.set_line_width(s * 0.12)
    ctx.set_line_cap(1)
    ctx.arc(cx, cy, r, start, end)
    ctx.set_source_rgba(*colour)
    ctx.stroke()
    # The head sits on the arc's end and points along it (clockwise in screen coordinates).
    ex, ey = cx + r * math.cos(end), cy + r * math.sin(end)
    tx, ty = -math.sin(end), math.cos(end)  # direction of travel
    nx, ny = math.cos(end), math.sin(end)   # outwards
    head, half = s * 0.17, s * 0.16
    ctx.move_to(ex + tx * head, ey + ty * head)
    ctx.line_to(ex + nx * half, ey + ny * half)
    ctx.line_to(ex - nx * half, ey - ny * half)
    ctx.close_path()
    ctx.set_line_join(1)
    ctx.set_line_width(s * 0.05)
    ctx.fill_preserve()
    ctx.stroke()

def pointing_hand(ctx, x, y, s):
    """A cartoon hand whose index finger points up, its fingertip at (x, y); about 0.85 s wide, 1.2 s high."""
    skin = rgb("#FFD9B8")
    line = rgb("#B8734A")
    ctx.save()
    ctx.translate(x, y)
    ctx.set_line_join(1)
    ctx.set_line_cap(1)

    def shape(path, colour=skin):
        path()
        ctx.set_source_rgba(*colour)
        ctx.fill_preserve()
        ctx.set_line_width(s * 0.04)
        ctx.set_source_rgba(*line)
        ctx.stroke()

    fw = s * 0.26
    left = -fw / 2 - s * 0.07
    right = -fw / 2 + s * 0.66
    # The index finger, its base hidden by the fist.
    shape(lambda: rounded_rect(ctx, -fw / 2, 0, fw, s * 0.8, fw / 2))
    rounded_rect(ctx, -fw * 0.3, fw * 0.18, fw * 0.6, fw * 0.55, fw * 0.28)
    fill(ctx, rgb("#FFF0E4"))
    # The fist.
    shape(lambda: rounded_rect(ctx, left, s * 0.44, right - left, s * 0.56, s * 0.17))
    # Three folded fingers, knuckles towards us.
    for i in range(3):
        top = s * (0.46 + 0.135 * i)
        shape(lambda top=top: rounded_rect(ctx, fw / 2 - s * 0.03, top, right - fw / 2 + s * 0.05, s * 0.15, s * 0.075))
    # The thumb across the front of the fist.
    def thumb():
        ctx.save()
        ctx.translate(left + s * 0.02, s * 0.86)
        ctx.rotate(-0.22)
        rounded_rect(ctx, 0, -s * 0.075, s * 0.5, s * 0.15, s * 0.075)
        ctx.restore()
    shape(thumb)
    # Sleeve cuff.
    shape(lambda: rounded_rect(ctx, left + s * 0.03, s * 1.0, right - left - s * 0.06, s * 0.17, s * 0.05), rgb("#FFFFFF"))
    ctx.restore()


# --- flags for the language buttons -------------------------------------------------------------

def flag_english(ctx, x, y, w, h):
    blue, red = rgb("#1F3F8F"), rgb("#D6303A")
    ctx.rectangle(x, y, w, h)
    fill(ctx, blue)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.set_line_cap(0)
    for width, colour in ((h * 0.2, (1, 1, 1, 1)), (h * 0.08, red)):
        ctx.set_line_width(width)
        ctx.move_to(x, y)
        ctx.line_to(x + w, y + h)
        ctx.move_to(x + w, y)
        ctx.line_to(x, y + h)
        ctx.set_source_rgba(*colour)
        ctx.stroke()
    ctx.rectangle(x + w / 2 - h * 0.17, y, h * 0.34, h)
    ctx.rectangle(x, y + h / 2 - h * 0.17, w, h * 0.34)
    fill(ctx, (1, 1, 1, 1))
    ctx.rectangle(x + w / 2 - h * 0.1, y, h * 0.2, h)
    ctx.rectangle(x, y + h / 2 - h * 0.1, w, h * 0.2)
    fill(ctx, red)
    ctx.restore()


def flag_russian(ctx, x, y, w, h):
    for i, colour in enumerate(("#FFFFFF", "#1C57C8", "#D52B1E")):
        ctx.rectangle(x, y + h * i / 3, w, h / 3 + 0.5)
        fill(ctx, rgb(colour))


FLAGS = {"English": flag_english, "Russian": flag_russian}
