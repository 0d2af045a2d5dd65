"""Writes the demo videos into OUT (BUILD/demo/videos), H.264/AAC MP4, 1024 x 768, 30 frames a second:
    logo.mp4                 3 s: a kite flies in over the sky and the name settles with a bounce,
                             ending on a still frame over the launch background (ui/sky.png's gradient)
    <language>/<n>.mp4       4 s: episode n's preview scene, animated, with its title and a gentle tune
Frames are drawn with cairo and piped to ffmpeg; the videos are made in parallel.
    make_videos.py OUT"""
import math
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

import cairo

import kpart
import kpscene
import kpsound
from kpdraw import CORAL, INK, SKY_BOTTOM, SKY_TOP, SUN, WHITE, context, rgb, set_font, vertical_gradient

WIDTH, HEIGHT, FPS = 1024, 768, 30
LOGO_SECONDS, EPISODE_SECONDS = 3.0, 4.0


def encoder(path, audio):
    return subprocess.Popen(
        ["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
         "-f", "rawvideo", "-pix_fmt", "bgra", "-s", f"{WIDTH}x{HEIGHT}", "-r", str(FPS), "-i", "-",
         "-i", audio,
         "-c:v", "libx264", "-preset", "veryfast", "-tune", "animation", "-crf", "22", "-pix_fmt", "yuv420p",
         "-g", str(FPS), "-threads", "2",
         "-c:a", "aac", "-b:a", "96k", "-ac", "2", "-ar", "48000", "-shortest",
         "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
         "-movflags", "+faststart", path],
        stdin=subprocess.PIPE)


def encode(path, seconds, draw, audio_samples):
    """Draws every frame with draw(ctx, t) and encodes it with the audio into path (atomically)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp_video = path + ".tmp.mp4"
    with tempfile.NamedTemporaryFile(suffix=".wav", dir=os.path.dirname(path), delete=False) as f:
        wav = f.name
    try:
        kpsound.write_wav(wav, *audio_samples)
        proc = encoder(tmp_video, wav)
        frame = cairo.ImageSurface(cairo.FORMAT_ARGB32, WIDTH, HEIGHT)
        assert frame.get_stride() == WIDTH * 4
        for i in range(int(round(seconds * FPS))):
            ctx = context(frame)
            draw(ctx, i / FPS)
            frame.flush()
            proc.stdin.write(bytes(frame.get_data()))
        proc.stdin.close()
        if proc.wait() != 0:
            raise RuntimeError(f"ffmpeg failed on {path}")
        os.replace(tmp_video, path)
    finally:
        os.unlink(wav)
        if os.path.exists(tmp_video):
            os.unlink(tmp_video)


# --- the logo ---------------------------------------------------------------------------------

def ease_out_back(x, s=1.7):
    x -= 1
    return 1 + (s + 1) * x ** 3 + s * x ** 2


def ease_out_bounce(x):
    n, d = 7.5625, 2.75
    if x < 1 / d:
        return n * x * x
    if x < 2 / d:
        x -= 1.5 / d
        return n * x * x + 0.75
    if x < 2.5 / d:
        x -= 2.25 / d
        return n * x * x + 0.9375
    x -= 2.625 / d
    return n * x * x + 0.984375


def smooth(x):
    x = min(1.0, max(0.0, x))
    return x * x * (3 - 2 * x)


def logo_frame(background):
    def draw(ctx, t):
        ctx.set_source_surface(background, 0, 0)
        ctx.paint()
        s = WIDTH / 1024
        # Still from 2.4 s on: every motion below has settled by then.
        t = min(t, 2.4)
        for cx, cy, w in ((200, 150, 230), (560, 110, 150), (430, 310, 130)):
            kpart.cloud(ctx, cx * s, cy * s, w * s, alpha=0.9)
        # The kite flies in from the left, above the name's line, and settles at the top right.
        k = smooth(t / 1.3)
        kx = (-140 + (790 + 140) * k) * s
        ky = (400 - (400 - 165) * (1 - (1 - k) ** 2)) * s
        ky += 18 * math.sin(k * math.pi * 2) * s
        calm = 1 - smooth((t - 1.6) / 0.8)
        angle = (0.5 * (1 - k)) + 0.08 * math.sin(t * 2.2) * calm
        kpart.kite(ctx, kx, ky, 70 * s, rgb(CORAL), rgb(SUN), angle=angle,
                   tail_phase=t * 3.0 * calm + 1.2, string_to=(-40 * s, 900 * s))
        # The name: letters drop in one after another and bounce to rest, below the kite's tail.
        word = "kiteplay"
        size = 170 * s
        set_font(ctx, size)
        advances = [ctx.text_extents(c).x_advance for c in word]
        total = ctx.text_extents(word).x_advance
        x = (WIDTH - total) / 2
        base = 560 * s
        for i, c in enumerate(word):
            start = 0.8 + i * 0.08
            p = min(1.0, max(0.0, (t - start) / 0.7))
            if p <= 0:
                x += advances[i]
                continue
            y = base - (1 - ease_out_bounce(p)) * 90 * s
            alpha = min(1.0, p * 4)
            colour = rgb(WHITE) if i < 4 else rgb(SUN)
            ctx.move_to(x + 6 * s, y + 8 * s)
            ctx.set_source_rgba(*rgb(INK, 0.35 * alpha))
            ctx.show_text(c)
            ctx.move_to(x, y)
            ctx.set_source_rgba(*colour[:3], alpha)
            ctx.show_text(c)
            x += advances[i]
    return draw


def make_logo(out):
    background = vertical_gradient(WIDTH, HEIGHT, rgb(SKY_TOP), rgb(SKY_BOTTOM))
    left, right = kpsound.logo_jingle(LOGO_SECONDS)
    encode(os.path.join(out, "logo.mp4"), LOGO_SECONDS, logo_frame(background), (left, right))


# --- the episodes -----------------------------------------------------------------------------

def episode_frame(number, language, background):
    cache = {}

    def draw(ctx, t):
        ctx.set_source_surface(background, 0, 0)
        ctx.paint()
        ctx.scale(WIDTH / kpscene.STAGE_W, HEIGHT / kpscene.STAGE_H)
        kpscene.draw_scene(ctx, number, language, t=t, title_alpha=smooth(t / 0.5), draw_sky=False, cache=cache)
    return draw


def make_episode(args):
    out, language, number = args
    ep = kpscene.EPISODES[(number - 1) % len(kpscene.EPISODES)]
    c = kpscene.colours(ep)
    background = vertical_gradient(WIDTH, HEIGHT, c["sky_top"], c["sky_bottom"])
    tune = kpsound.melody(number * 7, EPISODE_SECONDS)  # the same tune in every language
    encode(os.path.join(out, language, f"{number}.mp4"), EPISODE_SECONDS, episode_frame(number, language, background),
           tune)


def main(out):
    jobs = [(out, lang["name"], n) for lang in kpscene.catalogue() for n in range(1, lang["videos"] + 1)]
    with ProcessPoolExecutor(max_workers=min(6, os.cpu_count() or 1)) as pool:
        futures = [pool.submit(make_logo, out)] + [pool.submit(make_episode, job) for job in jobs]
        for f in futures:
            f.result()


if __name__ == "__main__":
    main(sys.argv[1])
