"""Writes the demo sounds into OUT (BUILD/demo/sounds), each in the file kind its name says:
    click.wav  soft button click (90 ms, mono 44.1 kHz)      pop.wav    balloon pop (250 ms, mono 44.1 kHz)
    not-yet.wav  a gentle low two-note "not yet" for a locked card (420 ms, mono 44.1 kHz)
    cheer.ogg  level complete fanfare (1.6 s, stereo)        tada.mp3   the same fanfare as MP3
    chime.ogg  a friendly two-note chime (0.8 s, stereo)     music.mp3  an 8 s tune that loops (stereo)
    one.ogg, two.ogg, three.ogg  sound-sequence parts: held notes of 1 s, 2 s and 1 s (mono 48 kHz)
    make_sounds.py OUT"""
import os
import subprocess
import sys
import tempfile

import kpsound


def encode(wav, path):
    tmp = path + ".tmp" + os.path.splitext(path)[1]
    codec = {".ogg": ["-c:a", "libvorbis", "-q:a", "4"], ".mp3": ["-c:a", "libmp3lame", "-q:a", "4"]}[os.path.splitext(path)[1]]
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", wav, *codec,
                    "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact", tmp], check=True)
    os.replace(tmp, path)


def main(out):
    os.makedirs(out, exist_ok=True)
    kpsound.write_wav(os.path.join(out, "click.wav"), kpsound.click(), rate=44100)
    kpsound.write_wav(os.path.join(out, "pop.wav"), kpsound.pop(), rate=44100)
    kpsound.write_wav(os.path.join(out, "not-yet.wav"), kpsound.not_yet(), rate=44100)
    with tempfile.TemporaryDirectory(dir=out) as tmp:
        def made(name, samples, rate=kpsound.RATE):
            wav = os.path.join(tmp, name + ".wav")
            kpsound.write_wav(wav, *samples, rate=rate)
            return wav
        cheer = made("cheer", kpsound.cheer())
        encode(cheer, os.path.join(out, "cheer.ogg"))
        encode(cheer, os.path.join(out, "tada.mp3"))
        encode(made("chime", kpsound.chime()), os.path.join(out, "chime.ogg"))
        # The loop: no fade at its ends, so it joins itself without a gap.
        left, right = kpsound.melody(11, 8.0, bpm=90, loop=True)
        encode(made("music", (left, right)), os.path.join(out, "music.mp3"))
        for name, midi, seconds in (("one", 72, 1.0), ("two", 76, 2.0), ("three", 79, 1.0)):
            encode(made(name, (kpsound.held_note(midi, seconds), None)), os.path.join(out, name + ".ogg"))


if __name__ == "__main__":
    main(sys.argv[1])
