"""The demo episodes: their titles in each language, their hue and hero, and the scene drawn for the
preview picture (t = None) or for a video frame at time t. Scenes are laid out on an 880 x 660 stage and
scaled to the picture's size."""
import json
import math
import os

import cairo

import kpart
from kpdraw import INK, WHITE, context, fit_font, hsl, rgb, rounded_rect, surface, text_centred

STAGE_W, STAGE_H = 880, 660

# One record per episode number (1-based position = index + 1); languages list their own titles.
EPISODES = [
    {"hue": 200, "hero": "kite", "hero_a": "#FF5A5F", "hero_b": "#FFC93C", "titles": {"English": "The Red Kite", "Russian": "Красный змей"}},
    {"hue": 28, "hero": "balloon", "titles": {"English": "Sunny Morning", "Russian": "Солнечное утро"}},
    {"hue": 330, "hero": "kite", "titles": {"English": "Pink Sky", "Russian": "Розовое небо"}},
    {"hue": 170, "hero": "balloon", "titles": {"English": "Balloon Ride", "Russian": "Полёт на шаре"}},
    {"hue": 265, "hero": "kite", "titles": {"English": "Windy Hill", "Russian": "Ветреный холм"}},
    {"hue": 50, "hero": "balloon", "titles": {"English": "Up and Away", "Russian": "Выше и выше"}},
    {"hue": 12, "hero": "kite", "titles": {"English": "Evening Breeze", "Russian": "Вечерний ветер"}},
    {"hue": 235, "hero": "balloon", "titles": {"English": "The Lost Balloon", "Russian": "Потерянный шарик"}},
    {"hue": 300, "hero": "kite", "titles": {"English": "Kite Race", "Russian": "Гонка змеев"}},
    {"hue": 185, "hero": "balloon", "titles": {"English": "Sleepy Sun", "Russian": "Сонное солнце"}},
]

HERE = os.path.dirname(os.path.abspath(__file__))


def catalogue():
    """The languages of the demo catalogue: name, episodes listed, episodes with a video."""
    with open(os.path.join(HERE, "catalogue.json"), encoding="utf-8") as f:
        return json.load(f)["languages"]


def colours(episode):
    h = episode["hue"]
    return {
        "sky_top": hsl(h, 0.80, 0.82),
        "sky_bottom": hsl(h + 12, 0.68, 0.60),
        # Hills stay green, leaning a little towards the episode's hue.
        "hill_back": hsl(125 + ((h - 125 + 180) % 360 - 180) * 0.12, 0.45, 0.62),
        "hill_front": hsl(138 + ((h - 138 + 180) % 360 - 180) * 0.12, 0.52, 0.46),
        "hero_a": rgb(episode["hero_a"]) if "hero_a" in episode else hsl(h + 180, 0.82, 0.60),
        "hero_b": rgb(episode["hero_b"]) if "hero_b" in episode else hsl(h + 140, 0.90, 0.66),
        "tree": hsl(140, 0.5, 0.38),
    }


def _sky(ctx, c, w, h):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *c["sky_top"])
    g.add_color_stop_rgba(1, *c["sky_bottom"])
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


def _part(ctx, cache, key, box, draw, dx=0.0, dy=0.0, alpha=1.0):
    """Draws a still part of the scene, moved by (dx, dy) stage units. With a cache (videos) the part is drawn
    once, at the frame's scale, into a picture of its box (x0, y0, x1, y1) and later frames paint that."""
    if cache is None:
        if dx or dy or alpha < 1:
            ctx.save()
            ctx.translate(dx, dy)
            ctx.push_group()
            draw(ctx)
            ctx.pop_group_to_source()
            ctx.paint_with_alpha(alpha)
            ctx.restore()
        else:
            draw(ctx)
        return
    sx, _, _, sy, _, _ = ctx.get_matrix()
    x0, y0, x1, y1 = box
    if key not in cache:
        pic = surface(math.ceil((x1 - x0) * sx) + 2, math.ceil((y1 - y0) * sy) + 2)
        pctx = context(pic)
        pctx.scale(sx, sy)
        pctx.translate(-x0, -y0)
        draw(pctx)
        cache[key] = pic
    ctx.save()
    ctx.identity_matrix()
    ctx.set_source_surface(cache[key], (x0 + dx) * sx, (y0 + dy) * sy)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def draw_scene(ctx, number, language, t=None, title_alpha=1.0, with_title=True, draw_sky=True, cache=None):
    """Draws episode `number` (1-based) on the 880 x 660 stage; t = None is the still preview pose. A cache
    (a dict kept across the frames of one video) keeps the still parts as pictures."""
    ep = EPISODES[(number - 1) % len(EPISODES)]
    c = colours(ep)
    still = t is None
    t = 0.0 if still else t
    mirror = number % 4 in (2, 3)  # alternate the layout so neighbouring cards differ
    W, H = STAGE_W, STAGE_H
    if draw_sky:
        _sky(ctx, c, W, H)

    sun_x = W * (0.80 if mirror else 0.84)  # never under the number badge at the top left
    sun_y, bob, r = H * 0.2, (0 if still else 4 * math.sin(t * 1.3)), 58
    sun_box = (sun_x - 2.3 * r, sun_y - 2.3 * r, sun_x + 2.3 * r, sun_y + 2.3 * r)
    _part(ctx, cache, "sun glow", sun_box, lambda c_: kpart.sun(c_, sun_x, sun_y, r, rays=False, disc=False), dy=bob)
    kpart.sun(ctx, sun_x, sun_y + bob, r, t=t, glow=False, disc=False)
    _part(ctx, cache, "sun disc", sun_box, lambda c_: kpart.sun(c_, sun_x, sun_y, r, glow=False, rays=False), dy=bob)

    layout = {("kite", False): ((0.30, 0.16, 190, 9), (0.62, 0.32, 140, 14)),
              ("kite", True): ((0.36, 0.14, 190, 9), (0.16, 0.42, 140, 14)),
              ("balloon", False): ((0.36, 0.13, 190, 9), (0.76, 0.45, 140, 14)),
              ("balloon", True): ((0.38, 0.14, 190, 9), (0.18, 0.42, 140, 14))}[(ep["hero"], mirror)]
    if not still:  # one more cloud drifts in from the right edge
        layout += ((1.05, 0.10, 120, 11),)
    for i, (cx, cy, cw, speed) in enumerate(layout):
        x = cx * W if still else (cx * W + speed * t + 150) % (W + 300) - 150
        box = (-cw * 0.55, cy * H - cw * 0.45, cw * 0.55, cy * H + cw * 0.3)
        _part(ctx, cache, f"cloud {i}", box, lambda c_, cy=cy, cw=cw: kpart.cloud(c_, 0, cy * H, cw), dx=x, alpha=0.95)

    if not still:
        for i in range(3):
            bx = (W * 0.2 + 40 * t + i * 46) % (W + 200) - 100
            kpart.bird(ctx, bx if not mirror else W - bx, H * 0.36 + i * 14 + 4 * math.sin(t * 2 + i), 14, math.sin(t * 9 + i))

    ground = H * 0.78

    def land(ctx):
        kpart.hills(ctx, W, H, ground, c["hill_back"], c["hill_front"], phase=number * 0.7)
        for tx, size in ((0.12, 70), (0.2, 52), (0.9, 60)):
            x = W * (1 - tx if mirror else tx)
            kpart.tree(ctx, x, ground - H * 0.055 + (6 if size < 60 else 0), size, c["tree"])
        for i, fx in enumerate((0.05, 0.09, 0.14, 0.86, 0.91, 0.95)):
            kpart.flower(ctx, W * fx, H * (0.9 + 0.03 * math.sin(i * 2.3 + number)), 6,
                         rgb(WHITE) if i % 2 else hsl(ep["hue"] + 180, 0.8, 0.75))
    _part(ctx, cache, "land", (0, H * 0.5, W, H), land)

    if ep["hero"] == "kite":
        base_x = W * (0.58 if mirror else 0.42)
        kx = base_x + (0 if still else 26 * math.sin(t * 1.1))
        ky = H * 0.36 + (0 if still else 16 * math.sin(t * 1.7 + 0.5))
        angle = (-0.12 if not mirror else 0.12) + (0 if still else 0.09 * math.sin(t * 1.9))
        anchor = (W * (0.2 if mirror else 0.8) , H * 1.02)
        kpart.kite(ctx, kx, ky, 76, c["hero_a"], c["hero_b"], angle=angle, tail_phase=t * 3.2, string_to=anchor)
    else:
        base_x = W * (0.6 if mirror else 0.4)
        bx = base_x + (0 if still else 22 * math.sin(t * 0.9))
        by = H * 0.40 - (0 if still else 40 * math.sin(min(t, 4) / 4 * math.pi / 2)) + (0 if still else 6 * math.sin(t * 2.1))
        kpart.balloon(ctx, bx, by, 64, c["hero_a"], sway=0 if still else math.sin(t * 2.4), string_len=150)
        kpart.balloon(ctx, bx + (-88 if mirror else 88), by + 58, 40, c["hero_b"], sway=0 if still else math.sin(t * 2.4 + 1), string_len=110)

    if with_title and title_alpha > 0:
        title = ep["titles"][language]

        def label(ctx):
            fit_font(ctx, title, 62, W - 2 * 48 - 2 * 44, 48)
            text_w = ctx.text_extents(title).x_advance
            pill_w, pill_h = text_w + 2 * 44, 104
            rounded_rect(ctx, (W - pill_w) / 2, H - 36 - pill_h, pill_w, pill_h, pill_h / 2)
            ctx.set_source_rgba(1, 1, 1, 1)
            ctx.fill()
            text_centred(ctx, title, W / 2, H - 36 - pill_h / 2, rgb(INK))
        _part(ctx, cache, "title", (0, H - 160, W, H), label, alpha=title_alpha)


def render(number, language, width, height, t=None, rounded=0, title_alpha=1.0):
    surf = surface(width, height)
    ctx = context(surf)
    if rounded:
        rounded_rect(ctx, 0, 0, width, height, rounded)
        ctx.clip()
    ctx.scale(width / STAGE_W, height / STAGE_H)
    draw_scene(ctx, number, language, t=t, title_alpha=title_alpha)
    return surf
