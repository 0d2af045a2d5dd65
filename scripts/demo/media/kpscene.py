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


def draw_scene(ctx, number, language, t=None, title_alpha=1.0, with_title=True, draw_sky=True):
    """Draws episode `number` (1-based) on the 880 x 660 stage; t = None is the still preview pose."""
    ep = EPISODES[(number - 1) % len(EPISODES)]
    c = colours(ep)
    still = t is None
    t = 0.0 if still else t
    mirror = number % 4 in (2, 3)  # alternate the layout so neighbouring cards differ
    W, H = STAGE_W, STAGE_H
    if draw_sky:
        _sky(ctx, c, W, H)

    sun_x = W * (0.80 if mirror else 0.84)  # never under the number badge at the top left
    kpart.sun(ctx, sun_x, H * 0.2 + (0 if still else 4 * math.sin(t * 1.3)), 58, t=t, face=True)

    layout = {("kite", False): ((0.30, 0.16, 190, 9), (0.62, 0.32, 140, 14)),
              ("kite", True): ((0.36, 0.14, 190, 9), (0.16, 0.42, 140, 14)),
              ("balloon", False): ((0.36, 0.13, 190, 9), (0.76, 0.45, 140, 14)),
              ("balloon", True): ((0.38, 0.14, 190, 9), (0.18, 0.42, 140, 14))}[(ep["hero"], mirror)]
    layout += ((1.05, 0.10, 120, 11),)
    for cx, cy, cw, speed in layout:
        x = cx * W if still else (cx * W + speed * t + 150) % (W + 300) - 150
        kpart.cloud(ctx, x, cy * H, cw, alpha=0.95)

    if not still:
        for i in range(3):
            bx = (W * 0.2 + 40 * t + i * 46) % (W + 200) - 100
            kpart.bird(ctx, bx if not mirror else W - bx, H * 0.36 + i * 14 + 4 * math.sin(t * 2 + i), 14, math.sin(t * 9 + i))

    ground = H * 0.78
    kpart.hills(ctx, W, H, ground, c["hill_back"], c["hill_front"], phase=number * 0.7)
    for tx, size in ((0.12, 70), (0.2, 52), (0.9, 60)):
        x = W * (1 - tx if mirror else tx)
        kpart.tree(ctx, x, ground - H * 0.055 + (6 if size < 60 else 0), size, c["tree"])
    for i, fx in enumerate((0.05, 0.09, 0.14, 0.86, 0.91, 0.95)):
        kpart.flower(ctx, W * fx, H * (0.9 + 0.03 * math.sin(i * 2.3 + number)), 6,
                     rgb(WHITE) if i % 2 else hsl(ep["hue"] + 180, 0.8, 0.75))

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
        size = fit_font(ctx, title, 62, W - 2 * 48 - 2 * 44, 48)
        text_w = ctx.text_extents(title).x_advance
        pill_w, pill_h = text_w + 2 * 44, 104
        ctx.push_group()
        rounded_rect(ctx, (W - pill_w) / 2, H - 36 - pill_h, pill_w, pill_h, pill_h / 2)
        ctx.set_source_rgba(1, 1, 1, 0.94)
        ctx.fill()
        text_centred(ctx, title, W / 2, H - 36 - pill_h / 2, rgb(INK))
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(title_alpha)


def render(number, language, width, height, t=None, rounded=0, title_alpha=1.0):
    surf = surface(width, height)
    ctx = context(surf)
    if rounded:
        rounded_rect(ctx, 0, 0, width, height, rounded)
        ctx.clip()
    ctx.scale(width / STAGE_W, height / STAGE_H)
    draw_scene(ctx, number, language, t=t, title_alpha=title_alpha)
    return surf
