#!/usr/bin/env bash
# Demo videos: BUILD_DIR/demo/videos/logo.mp4 (about 3 s) and the episodes of each language as
# BUILD_DIR/demo/videos/<language>/<number>.mp4 (numbers from 1), H.264/AAC MP4 with the episode
# number on screen and a tone of its own. Files already made by this script version are kept.
#   scripts/demo/30-videos.sh BUILD_DIR
# KP_DEMO_LANGUAGES (default "English Russian") and KP_DEMO_EPISODES (default 4) change the set.
set -euo pipefail
build="${1:?usage: 30-videos.sh BUILD_DIR}"
out="$build/demo/videos"
languages="${KP_DEMO_LANGUAGES:-English Russian}"
episodes="${KP_DEMO_EPISODES:-4}"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
stamp="$out/.made-by-30-videos-v1"
mkdir -p "$out"

if ! command -v ffmpeg >/dev/null; then
  echo "30-videos: ffmpeg is not installed (scripts/setup installs it)" >&2
  exit 1
fi
[[ -f "$font" ]] || { echo "30-videos: font $font is missing (fonts-dejavu-core)" >&2; exit 1; }

# encode OUTPUT SECONDS TEXT COLOUR TONE_HZ
encode() {
  local file="$1" seconds="$2" text="$3" colour="$4" tone="$5"
  [[ -f "$stamp" && -s "$file" ]] && return 0
  mkdir -p "$(dirname "$file")"
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "color=c=${colour}:s=640x360:r=30:d=${seconds}" \
    -f lavfi -i "sine=frequency=${tone}:sample_rate=48000:duration=${seconds}" \
    -vf "drawtext=fontfile=${font}:text='${text}':fontcolor=white:fontsize=120:x=(w-text_w)/2:y=(h-text_h)/2-30,drawtext=fontfile=${font}:text='%{pts\\:hms}':fontcolor=white:fontsize=32:x=(w-text_w)/2:y=h-70" \
    -c:v libx264 -preset veryfast -crf 30 -pix_fmt yuv420p -g 30 \
    -c:a aac -b:a 64k -ac 2 -shortest -movflags +faststart "$file.tmp.mp4"
  mv "$file.tmp.mp4" "$file"
}

encode "$out/logo.mp4" 3 "kiteplay" "0x2a6fdb" 660
colours=(0xd9534f 0x5cb85c 0xf0ad4e 0x5bc0de 0x9b59b6 0x34495e)
for language in $languages; do
  for ((n = 1; n <= episodes; n++)); do
    encode "$out/$language/$n.mp4" 4 "$n" "${colours[$(((n - 1) % ${#colours[@]}))]}" $((330 + 110 * n))
  done
done
touch "$stamp"
echo "30-videos: $(find "$out" -name '*.mp4' | wc -l) videos in $out"
