"""Sound synthesis for the demo (numpy): soft bell-like notes, gentle melodies, clicks, pops and a
cheer, written as 16-bit WAV files. Deterministic: every random choice comes from a seeded generator."""
import math
import wave

import numpy as np

RATE = 48000


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def envelope(n, attack, tau, rate=RATE):
    t = np.arange(n) / rate
    env = np.exp(-t / tau)
    a = max(1, int(attack * rate))
    env[:a] *= np.linspace(0, 1, a)
    return env


def bell(freq, seconds, tau=0.45, harmonics=((1, 1.0), (2, 0.28), (3, 0.08), (4.2, 0.03)), attack=0.006, rate=RATE):
    """A soft mallet/music-box note."""
    n = int(seconds * rate)
    t = np.arange(n) / rate
    out = np.zeros(n)
    for k, amp in harmonics:
        # Higher partials fade faster, as on a real mallet instrument.
        out += amp * np.sin(2 * math.pi * freq * k * t) * np.exp(-t * (k - 1) * 3.0)
    return out * envelope(n, attack, tau, rate)


def mix_in(buffer, sound, at, gain=1.0, rate=RATE):
    i = int(at * rate)
    j = min(len(buffer), i + len(sound))
    if i < len(buffer):
        buffer[i:j] += sound[:j - i] * gain


def soft_limit(x, peak=0.7):
    m = np.max(np.abs(x)) or 1.0
    return np.tanh(x / m * 1.2) / math.tanh(1.2) * peak


def fade(x, fade_in=0.005, fade_out=0.05, rate=RATE):
    x = x.copy()
    a, b = int(fade_in * rate), int(fade_out * rate)
    if a:
        x[:a] *= np.linspace(0, 1, a)
    if b:
        x[-b:] *= np.linspace(1, 0, b)
    return x


def write_wav(path, left, right=None, rate=RATE):
    channels = [left] if right is None else [left, right]
    data = np.stack([np.clip(c, -1, 1) for c in channels], axis=1)
    pcm = (data * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


# --- music ------------------------------------------------------------------------------------

MAJOR = [0, 2, 4, 5, 7, 9, 11]
PENTATONIC = [0, 2, 4, 7, 9]
KEYS = [60, 62, 65, 67, 64, 57, 59, 63]  # C, D, F, G, E, A, B, E flat


def melody(seed, seconds=4.0, bpm=120, loop=False):
    """A gentle tune of `seconds`: bell melody over soft chords (I IV V I), ending on the tonic. A loop has
    no fades and its ringing end is folded onto its start, so it joins itself without a seam."""
    rng = np.random.default_rng(seed)
    key = KEYS[seed % len(KEYS)]
    n = int(seconds * RATE)
    tail = int(2.0 * RATE) if loop else 0
    left, right = np.zeros(n + tail), np.zeros(n + tail)
    beat = 60 / bpm
    beats = int(round(seconds / beat))
    progression = [0, 5, 7, 0] if seed % 2 else [0, 9, 5, 7]
    bar = max(1, beats // len(progression))
    # Pad: the chord's root and fifth, low and soft.
    for i, root in enumerate(progression):
        start = i * bar * beat
        if start >= seconds:
            break
        length = min(bar * beat + 0.6, seconds - start + tail / RATE)
        for interval, gain in ((0, 0.32), (7, 0.18), (12 + (4 if root in (0, 5, 7) else 3), 0.10)):
            tone = bell(note_freq(key - 12 + root + interval), length, tau=1.2, harmonics=((1, 1.0), (2, 0.1)),
                        attack=0.04)
            mix_in(left, tone, start, gain * 1.05)
            mix_in(right, tone, start, gain * 0.95)
    # Melody: a walk on the pentatonic scale, chord tones on strong beats, home at the end.
    degree = int(rng.integers(0, 3))
    t = 0.0
    step = 0
    while t < seconds - beat * 1.5:
        length = beat if rng.random() < 0.7 or step % 2 == 0 else beat / 2
        degree = int(np.clip(degree + rng.choice([-2, -1, 1, 1, 2]), -2, 6))
        octave, idx = divmod(degree, len(PENTATONIC))
        midi = key + 12 + 12 * octave + PENTATONIC[idx]
        tone = bell(note_freq(midi), length + 0.5, tau=0.4)
        mix_in(left, tone, t, 0.42)
        mix_in(right, tone, t + 0.012, 0.36)  # a touch of width
        t += length
        step += 1
    last = bell(note_freq(key + 12), seconds - t + tail / RATE, tau=0.7)
    mix_in(left, last, t, 0.45)
    mix_in(right, last, t + 0.012, 0.4)
    # A soft echo makes the room.
    for ch in (left, right):
        d = int(0.23 * RATE)
        ch[d:] += ch[:-d] * 0.18
    if loop:
        for ch in (left, right):
            ch[:tail] += ch[n:n + tail]
        mixed = soft_limit(np.stack([left[:n], right[:n]]), 0.5)
        return mixed[0], mixed[1]
    mixed = soft_limit(np.stack([left, right]), 0.5)
    return fade(mixed[0], 0.01, 0.35), fade(mixed[1], 0.01, 0.35)


# --- effects ----------------------------------------------------------------------------------

def click(rate=44100):
    """A soft wooden 'tock': a short falling sine with a gentle body, 90 ms."""
    n = int(0.09 * rate)
    t = np.arange(n) / rate
    f = 900 * np.exp(-t * 18) + 520
    phase = 2 * math.pi * np.cumsum(f) / rate
    body = np.sin(phase) * np.exp(-t / 0.018)
    body += 0.3 * np.sin(2 * math.pi * 260 * t) * np.exp(-t / 0.03)
    return fade(body / np.max(np.abs(body)) * 0.45, 0.001, 0.01, rate)


def not_yet(rate=44100):
    """A gentle low 'uh-oh' for a locked card: two soft, rounded notes stepping down (G3 to E3), 420 ms,
    sine-like with little overtone, so it reads as 'not yet' and never as an alarm."""
    n = int(0.42 * rate)
    out = np.zeros(n)
    soft = ((1, 1.0), (2, 0.12), (3, 0.03))
    mix_in(out, bell(note_freq(55), 0.2, tau=0.12, harmonics=soft, attack=0.012, rate=rate), 0.0, rate=rate)
    mix_in(out, bell(note_freq(52), 0.3, tau=0.16, harmonics=soft, attack=0.012, rate=rate), 0.16, rate=rate)
    return fade(out / np.max(np.abs(out)) * 0.4, 0.004, 0.06, rate)


def pop(rate=44100, seed=7):
    """A balloon pop: a short, darkened burst and a rounded 'bloop' that drops, 250 ms."""
    rng = np.random.default_rng(seed)
    n = int(0.25 * rate)
    t = np.arange(n) / rate
    noise = rng.standard_normal(n)
    # A simple one-pole low-pass takes the hiss away.
    smooth = np.empty(n)
    acc = 0.0
    alpha = 0.25
    for i in range(n):
        acc += alpha * (noise[i] - acc)
        smooth[i] = acc
    burst = smooth * np.exp(-t / 0.012) * 1.6
    f = 420 * np.exp(-t * 14) + 110
    bloop = np.sin(2 * math.pi * np.cumsum(f) / rate) * np.exp(-t / 0.07)
    out = burst + 0.7 * bloop
    return fade(out / np.max(np.abs(out)) * 0.6, 0.0005, 0.03, rate)


def cheer(seed=3):
    """A short happy fanfare for a finished level: a rising arpeggio, a bright chord and sparkles, 1.6 s."""
    rng = np.random.default_rng(seed)
    seconds = 1.6
    n = int(seconds * RATE)
    left, right = np.zeros(n), np.zeros(n)
    key = 72
    for i, interval in enumerate((0, 4, 7, 12)):
        tone = bell(note_freq(key + interval), 0.6, tau=0.3)
        mix_in(left, tone, i * 0.09, 0.5 - 0.06 * i)
        mix_in(right, tone, i * 0.09 + 0.01, 0.35 + 0.06 * i)
    for interval, gain in ((0, 0.35), (4, 0.3), (7, 0.3), (12, 0.25), (16, 0.15)):
        tone = bell(note_freq(key + interval), seconds - 0.4, tau=0.55)
        mix_in(left, tone, 0.38, gain)
        mix_in(right, tone, 0.39, gain)
    for i in range(9):
        at = 0.42 + i * 0.09 + float(rng.random()) * 0.03
        sparkle = bell(note_freq(96 + int(rng.choice([0, 4, 7, 12]))), 0.3, tau=0.08)
        pan = float(rng.random())
        mix_in(left, sparkle, at, 0.18 * (1 - pan))
        mix_in(right, sparkle, at, 0.18 * pan)
    mixed = soft_limit(np.stack([left, right]), 0.6)
    return fade(mixed[0], 0.002, 0.3), fade(mixed[1], 0.002, 0.3)


def chime():
    """Two soft notes, a friendly 'ding-dong', 0.8 s."""
    n = int(0.8 * RATE)
    left, right = np.zeros(n), np.zeros(n)
    for at, midi in ((0.0, 84), (0.18, 79)):
        tone = bell(note_freq(midi), 0.8 - at, tau=0.35)
        mix_in(left, tone, at, 0.5)
        mix_in(right, tone, at + 0.008, 0.45)
    mixed = soft_limit(np.stack([left, right]), 0.55)
    return fade(mixed[0], 0.002, 0.1), fade(mixed[1], 0.002, 0.1)


def held_note(midi, seconds, rate=RATE):
    """One sustained soft note of exactly `seconds` (the sound sequence parts)."""
    n = int(seconds * rate)
    t = np.arange(n) / rate
    f = note_freq(midi)
    tone = (np.sin(2 * math.pi * f * t) + 0.2 * np.sin(4 * math.pi * f * t)) * (0.75 + 0.25 * np.exp(-t / 0.3))
    tone *= 1 + 0.04 * np.sin(2 * math.pi * 5 * t)  # a slight tremolo
    return fade(tone / np.max(np.abs(tone)) * 0.28, 0.02, min(0.25, seconds / 3), rate)


def logo_jingle(seconds):
    """The logo's tune: a rising run as the kite flies in, a warm chord as the name lands."""
    n = int(seconds * RATE)
    left, right = np.zeros(n), np.zeros(n)
    for i, midi in enumerate((67, 72, 76, 79)):
        tone = bell(note_freq(midi), 0.8, tau=0.3)
        mix_in(left, tone, 0.15 + i * 0.16, 0.32 + 0.04 * i)
        mix_in(right, tone, 0.16 + i * 0.16, 0.44 - 0.04 * i)
    for midi, gain in ((60, 0.3), (64, 0.24), (67, 0.24), (72, 0.28), (76, 0.16)):
        tone = bell(note_freq(midi), seconds - 1.25, tau=0.8)
        mix_in(left, tone, 1.25, gain)
        mix_in(right, tone, 1.26, gain)
    for i in range(5):
        sparkle = bell(note_freq((84, 88, 91, 96, 91)[i]), 0.4, tau=0.1)
        mix_in(left, sparkle, 1.3 + i * 0.1, 0.12 if i % 2 else 0.05)
        mix_in(right, sparkle, 1.3 + i * 0.1, 0.05 if i % 2 else 0.12)
    mixed = soft_limit(np.stack([left, right]), 0.55)
    return fade(mixed[0], 0.005, 0.6), fade(mixed[1], 0.005, 0.6)
