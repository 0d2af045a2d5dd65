#!/usr/bin/env bash
# Demo pictures: the user-interface pictures of the scenes under BUILD_DIR/demo: ui/ (nine-slice
# sources, shadows, focus ring, badges, discs, clouds, kite, pointing hand, sky), buttons/ (whole round
# buttons), icons/ (white glyphs), and the "Balloons" game's layered artwork games/Balloons.ora
# (OpenRaster). docs/demo-media.md lists them with their sizes and borders.
# Remade when a generator changes.
#   scripts/demo/10-pictures.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/media/common.sh"
build="${1:?usage: 10-pictures.sh BUILD_DIR}"
out="$build/demo"
stamp="$out/.made-by-10-pictures-$(media_stamp "$0" kpdraw.py kpart.py make_pictures.py make_balloons.py)"
need_python 10-pictures
[[ -f "$stamp" ]] && exit 0
mkdir -p "$out"
rm -rf "$out/ui" "$out/buttons" "$out/icons" "$out/games" "$out"/.made-by-10-pictures-*
"$python" "$media/make_pictures.py" "$out"
"$python" "$media/make_balloons.py" "$out/games/Balloons.ora"
touch "$stamp"
echo "10-pictures: $(find "$out/ui" "$out/buttons" "$out/icons" -name '*.png' | wc -l) pictures and games/Balloons.ora in $out"
