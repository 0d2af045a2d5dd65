#!/usr/bin/env bash
# Demo sounds, synthesized (media/make_sounds.py lists them) under BUILD_DIR/demo/sounds: a soft click,
# a balloon pop, a level-complete cheer, a chime, a looping tune and three sound-sequence parts, in each
# file kind the engine reads (WAV, Ogg Vorbis, MP3). Remade when a generator changes.
#   scripts/demo/20-sounds.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/media/common.sh"
build="${1:?usage: 20-sounds.sh BUILD_DIR}"
out="$build/demo/sounds"
stamp="$out/.made-by-20-sounds-$(media_stamp "$0" kpsound.py make_sounds.py)"
need_python 20-sounds
need_ffmpeg 20-sounds
[[ -f "$stamp" ]] && exit 0
rm -rf "$out"
mkdir -p "$out"
"$python" "$media/make_sounds.py" "$out"
touch "$stamp"
echo "20-sounds: $(ls "$out" | grep -vc '^\.') clips in $out"
