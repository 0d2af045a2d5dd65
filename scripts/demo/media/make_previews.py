"""Writes the demo catalogue's pictures and the catalogue itself into the content sources folder SRC:
    previews/<language>/<n>.png            880 x 660 episode previews (rounded corners, radius 48)
    previews/languages/<language>-on.png   180 round language button picture, language current
    previews/languages/<language>-off.png  180 round language button picture, language not current
    settings/ContentPrefs.json             the ContentPrefs DataAsset; episode URLs under VIDEOS_URL
    make_previews.py SRC VIDEOS_URL"""
import json
import os
import sys
from concurrent.futures import ProcessPoolExecutor

import kpart
import kpscene
from kpdraw import INK, LEAF, SUN, WHITE, circle, context, fill, rgb, save, surface


def preview(args):
    src, language, number = args
    save(kpscene.render(number, language, 880, 660, rounded=48), os.path.join(src, f"previews/{language}/{number}.png"))


def language_picture(language, is_current):
    size = 180
    s = surface(size, size)
    ctx = context(s)
    c = size / 2
    if is_current:  # a sun ring around the current language
        circle(ctx, c, c, c)
        fill(ctx, rgb(SUN))
    circle(ctx, c, c, 78)
    fill(ctx, rgb(WHITE))
    ctx.save()
    circle(ctx, c, c, 70)
    ctx.clip()
    kpart.FLAGS[language](ctx, c - 105, c - 70, 210, 140)
    ctx.restore()
    circle(ctx, c, c, 70)
    ctx.set_line_width(2)
    ctx.set_source_rgba(*rgb(INK, 0.15))
    ctx.stroke()
    if is_current:
        bx, by, br = size - 34, size - 34, 30
        circle(ctx, bx, by, br + 5)
        fill(ctx, rgb(WHITE))
        circle(ctx, bx, by, br)
        fill(ctx, rgb(LEAF))
        kpart.glyph_check(ctx, bx, by, br * 1.7, rgb(WHITE))
    return s


def main(src, videos_url):
    languages = kpscene.catalogue()
    jobs = [(src, lang["name"], n) for lang in languages for n in range(1, lang["listed"] + 1)]
    with ProcessPoolExecutor(max_workers=min(6, os.cpu_count() or 1)) as pool:
        list(pool.map(preview, jobs))
    records = []
    for lang in languages:
        name = lang["name"]
        save(language_picture(name, True), os.path.join(src, f"previews/languages/{name}-on.png"))
        save(language_picture(name, False), os.path.join(src, f"previews/languages/{name}-off.png"))
        records.append({
            "name": name,
            "previewImageList": [f"previews/{name}/{n}.png" for n in range(1, lang["listed"] + 1)],
            "videoURL": f"{videos_url}{name}/",
            "videosCount": lang["videos"],
            "selectionButtonSprites": [f"previews/languages/{name}-on.png", f"previews/languages/{name}-off.png"],
        })
    prefs = {"type": "ContentPrefs", "fields": {"videoExtension": ".mp4", "contentDataList": records}}
    path = os.path.join(src, "settings/ContentPrefs.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(prefs, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
