#!/usr/bin/env bash
# Spoken words for the games, rendered by espeak-ng under BUILD_DIR/demo/voices/<Language>/<key>.wav:
# the balloons' colours in English and Russian (a light, slow, higher voice for children), the silence
# at both ends trimmed by ffmpeg. Remade when this script or the espeak-ng version changes.
#   scripts/demo/25-voices.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/media/common.sh"
build="${1:?usage: 25-voices.sh BUILD_DIR}"
out="$build/demo/voices"
command -v espeak-ng >/dev/null || { echo "25-voices: espeak-ng is not installed (scripts/setup installs it)" >&2; exit 1; }
need_ffmpeg 25-voices
stamp="$out/.made-by-25-voices-$( (cat "$0" "$media/common.sh"; espeak-ng --version) | sha256sum | cut -c1-16)"
[[ -f "$stamp" ]] && exit 0
rm -rf "$out"

# key, English word, Russian word
words=(
  "red|Red|Красный"
  "yellow|Yellow|Жёлтый"
  "green|Green|Зелёный"
  "pink|Pink|Розовый"
  "purple|Purple|Фиолетовый"
  "orange|Orange|Оранжевый"
)
say() {  # say VOICE TEXT FILE
  local raw="$3.raw.wav"
  espeak-ng -v "$1" -s 125 -p 62 -a 100 -w "$raw" "$2"
  ffmpeg -nostdin -loglevel error -y -i "$raw" \
    -af "silenceremove=start_periods=1:start_threshold=-45dB,areverse,silenceremove=start_periods=1:start_threshold=-45dB,areverse,afade=t=in:d=0.01" \
    -ac 1 -ar 22050 -c:a pcm_s16le -fflags +bitexact -flags:a +bitexact "$3"
  rm -f "$raw"
}
mkdir -p "$out/English" "$out/Russian"
for entry in "${words[@]}"; do
  IFS='|' read -r key english russian <<<"$entry"
  say en-gb+f3 "$english" "$out/English/$key.wav"
  say ru+f3 "$russian" "$out/Russian/$key.wav"
done
touch "$stamp"
echo "25-voices: $(find "$out" -name '*.wav' | wc -l) words in $out"
