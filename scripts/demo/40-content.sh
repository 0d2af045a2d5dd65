#!/usr/bin/env bash
# Demo content: copies the content sources (content/) into BUILD_DIR/demo/content-src, adds the
# episode previews and language pictures (PNG, made with ffmpeg) and the episode catalogue
# (settings/ContentPrefs.json, whose episode URLs are BUILD_DIR/demo/videos/<language>/<n>.mp4),
# and packs everything with kiteplay-pack into BUILD_DIR/demo/content: catalog.json and bundles/,
# the app's default content location (a file:// URL, so no server is needed).
#   scripts/demo/40-content.sh BUILD_DIR
# KP_DEMO_LANGUAGES (default "English Russian") and KP_DEMO_EPISODES (default 4, the episodes with
# a video; two more are listed without one) match 30-videos.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: 40-content.sh BUILD_DIR}" && pwd)"
packer="$build/tools/packer/kiteplay-pack"
src="$build/demo/content-src"
out="$build/demo/content"
languages="${KP_DEMO_LANGUAGES:-English Russian}"
episodes="${KP_DEMO_EPISODES:-4}"
listed=$((episodes + 2))
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
stamp="$src/previews/.made-by-40-content-v1-$listed"

[[ -x "$packer" ]] || { echo "40-content: $packer is missing (build the kiteplay-pack target)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "40-content: ffmpeg is not installed (scripts/setup installs it)" >&2; exit 1; }
[[ -f "$font" ]] || { echo "40-content: font $font is missing (fonts-dejavu-core)" >&2; exit 1; }

mkdir -p "$src/settings" "$src/previews"
cp -R "$root/content/." "$src/"

# picture OUTPUT WIDTHxHEIGHT COLOUR TEXT FONTSIZE
picture() {
  local file="$1" size="$2" colour="$3" text="$4" fontsize="$5"
  [[ -f "$stamp" && -s "$file" ]] && return 0
  mkdir -p "$(dirname "$file")"
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=${colour}:s=${size}" -frames:v 1 \
    -vf "drawtext=fontfile=${font}:text='${text}':fontcolor=white:fontsize=${fontsize}:x=(w-text_w)/2:y=(h-text_h)/2" \
    "$file.tmp.png"
  mv "$file.tmp.png" "$file"
}

colours=(0xd9534f 0x5cb85c 0xf0ad4e 0x5bc0de 0x9b59b6 0x34495e)
url_of() { printf 'file://%s' "$(printf '%s' "$1" | sed 's/%/%25/g; s/ /%20/g')"; }

records=()
for language in $languages; do
  list=()
  for ((n = 1; n <= listed; n++)); do
    colour="${colours[$(((n - 1) % ${#colours[@]}))]}"
    (( n > episodes )) && colour=0x777777
    picture "$src/previews/$language/$n.png" 480x270 "$colour" "$n" 150
    list+=("\"previews/$language/$n.png\"")
  done
  picture "$src/previews/languages/$language-on.png" 360x120 0x2a6fdb "$language" 54
  picture "$src/previews/languages/$language-off.png" 360x120 0x999999 "$language" 54
  previews=$(IFS=,; echo "${list[*]}")
  records+=("    {\"name\": \"$language\", \"previewImageList\": [$previews],
     \"videoURL\": \"$(url_of "$build/demo/videos/$language/")\", \"videosCount\": $episodes,
     \"selectionButtonSprites\": [\"previews/languages/$language-on.png\", \"previews/languages/$language-off.png\"]}")
done
touch "$stamp"

{
  printf '{"type": "ContentPrefs", "fields": {\n  "videoExtension": ".mp4",\n  "contentDataList": [\n'
  for ((i = 0; i < ${#records[@]}; i++)); do
    printf '%s%s\n' "${records[$i]}" "$( ((i + 1 < ${#records[@]})) && echo ,)"
  done
  printf '  ]\n}}\n'
} > "$src/settings/ContentPrefs.json"

"$packer" "$src" "$out"
