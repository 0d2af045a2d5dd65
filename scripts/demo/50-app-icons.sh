#!/usr/bin/env bash
# The app's icons for the web page and its home-screen entry (media/make_app_icons.py lists them),
# under BUILD_DIR/demo/app-icons. Remade when a generator changes.
#   scripts/demo/50-app-icons.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/media/common.sh"
build="${1:?usage: 50-app-icons.sh BUILD_DIR}"
out="$build/demo/app-icons"
stamp="$out/.made-by-50-app-icons-$(media_stamp "$0" kpdraw.py kpart.py make_app_icons.py)"
need_python 50-app-icons
[[ -f "$stamp" ]] && exit 0
rm -rf "$out"
mkdir -p "$out"
"$python" "$media/make_app_icons.py" "$out"
touch "$stamp"
echo "50-app-icons: $(ls "$out" | grep -vc '^\.') icons in $out"
