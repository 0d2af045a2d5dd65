#!/usr/bin/env bash
# Demo content: copies the content sources (content/) into BUILD_DIR/demo/content-src, adds the
# episode previews and the language buttons' pictures (media/make_previews.py) and the episode
# catalogue (settings/ContentPrefs.json, whose episode URLs are ../videos/<language>/<n>.mp4, relative to
# the content location, so the content and its videos move together: BUILD_DIR/demo/videos here, videos/
# beside content/ on a web host;
# languages and counts in media/catalogue.json, matching 30-videos.sh), and packs everything with
# kiteplay-pack into BUILD_DIR/demo/content: catalog.json and bundles/, the app's default content
# location (a file:// URL, so no server is needed). Pictures are remade when a generator changes.
#   scripts/demo/40-content.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/media/common.sh"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:?usage: 40-content.sh BUILD_DIR}" && pwd)"
packer="$build/tools/packer/kiteplay-pack"
src="$build/demo/content-src"
out="$build/demo/content"

[[ -x "$packer" ]] || { echo "40-content: $packer is missing (build the kiteplay-pack target)" >&2; exit 1; }
need_python 40-content

videos_url="../videos/"
stamp="$src/.made-by-40-content-$( (media_stamp "$0" kpdraw.py kpart.py kpscene.py make_previews.py catalogue.json; echo "$videos_url") | sha256sum | cut -c1-16)"

if [[ ! -f "$stamp" ]]; then
  rm -rf "$src"
  mkdir -p "$src"
  cp -R "$root/content/." "$src/"
  "$python" "$media/make_previews.py" "$src" "$videos_url"
  touch "$stamp"
fi
"$packer" "$src" "$out"
