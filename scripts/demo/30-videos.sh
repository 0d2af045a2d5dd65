#!/usr/bin/env bash
# Demo videos (media/make_videos.py): BUILD_DIR/demo/videos/logo.mp4 (3 s, the animated logo) and the
# episodes that have a video, BUILD_DIR/demo/videos/<language>/<n>.mp4 (n from 1; 4 s each: the
# episode's scene animated, its title and a gentle tune), H.264/AAC MP4, 1024x768. Languages and counts
# come from media/catalogue.json, shared with 40-content.sh. Remade when a generator changes.
#   scripts/demo/30-videos.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/media/common.sh"
build="${1:?usage: 30-videos.sh BUILD_DIR}"
out="$build/demo/videos"
stamp="$out/.made-by-30-videos-$(media_stamp "$0" kpdraw.py kpart.py kpscene.py kpsound.py make_videos.py catalogue.json)"
need_python 30-videos
need_ffmpeg 30-videos
[[ -f "$stamp" ]] && exit 0
rm -rf "$out"
mkdir -p "$out"
"$python" "$media/make_videos.py" "$out"
touch "$stamp"
echo "30-videos: $(find "$out" -name '*.mp4' | wc -l) videos in $out"
