#!/usr/bin/env bash
# Demo sounds: short sine-tone clips in each file kind the engine reads, under BUILD_DIR/demo/sounds:
#   click.wav (0.15 s, mono 44.1 kHz), pop.wav (0.3 s), chime.ogg (0.8 s, two tones, stereo),
#   tada.mp3 (1.2 s, rising, stereo), music.mp3 (8 s loop without a fade, stereo), and the sequence parts
#   one.ogg, two.ogg, three.ogg (1 s, 2 s and 1 s). Files already made by this script version are kept.
#   scripts/demo/20-sounds.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: 20-sounds.sh BUILD_DIR}"
out="$build/demo/sounds"
stamp="$out/.made-by-20-sounds-v1"
mkdir -p "$out"

if ! command -v ffmpeg >/dev/null; then
  echo "20-sounds: ffmpeg is not installed (scripts/setup installs it)" >&2
  exit 1
fi

# tone FILE SECONDS CHANNELS RATE LAVFI_INPUT [AUDIO_FILTER]; the default filter fades the last fifth out.
tone() {
  local file="$out/$1" seconds="$2" channels="$3" rate="$4" input="$5"
  local fade="afade=t=out:st=$(awk "BEGIN{print $seconds*0.8}"):d=$(awk "BEGIN{print $seconds*0.2}")"
  local filter="${6:-$fade}"
  [[ -f "$stamp" && -s "$file" ]] && return 0
  ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "$input" -af "$filter" \
    -t "$seconds" -ac "$channels" -ar "$rate" "$file"
}

tone click.wav 0.15 1 44100 "sine=frequency=1760:sample_rate=44100:duration=0.15"
tone pop.wav 0.3 1 44100 "sine=frequency=660:sample_rate=44100:duration=0.3"
tone chime.ogg 0.8 2 48000 "aevalsrc=0.3*sin(2*PI*880*t)+0.2*sin(2*PI*1320*t):s=48000:d=0.8"
tone tada.mp3 1.2 2 44100 "aevalsrc=0.3*sin(2*PI*(440+220*t)*t):s=44100:d=1.2"
tone music.mp3 8 2 44100 "aevalsrc=0.15*sin(2*PI*(if(lt(mod(t\,2)\,1)\,262\,330))*t)+0.1*sin(2*PI*392*t):s=44100:d=8" anull
tone one.ogg 1 1 48000 "sine=frequency=523:sample_rate=48000:duration=1"
tone two.ogg 2 1 48000 "sine=frequency=659:sample_rate=48000:duration=2"
tone three.ogg 1 1 48000 "sine=frequency=784:sample_rate=48000:duration=1"

touch "$stamp"
echo "20-sounds: $(ls "$out" | grep -vc '^\.') clips in $out"
