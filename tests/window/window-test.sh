#!/usr/bin/env bash
# The app in a real window: starts a private X server (Xvfb), runs the app windowed on the demo
# content, shows and hides the F3 statistics panel with real key presses, clicks with real pointer
# events (xdotool) on a card's neighbours, the language button,
# the gate's digits and the grown-ups panel behind it, and compares the screenshots the app takes of its own
# frames with the expected ones in tests/window/expected (PSNR of at least KP_WINDOW_PSNR dB,
# default 30, below the drifting clouds). Each step waits for its condition (a log line, a matching picture), never for a time.
#   tests/window/window-test.sh BUILD_DIR            compare
#   tests/window/window-test.sh BUILD_DIR --record   write the expected pictures anew (look at them!)
# KP_WINDOW_ARGS adds flags to the app's (e.g. "--window-drawing system").
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:?usage: window-test.sh BUILD_DIR [--record]}" && pwd)"
record="${2:-}"
app="$build/app/kiteplay"
expected="$PWD/tests/window/expected"
psnr_min="${KP_WINDOW_PSNR:-30}"
for tool in Xvfb xdotool ffmpeg; do
  command -v "$tool" >/dev/null || { echo "window-test: $tool is not installed (scripts/setup installs it)" >&2; exit 1; }
done
[[ -x "$app" ]] || { echo "window-test: $app is missing" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid="" app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window-test: FAILED: $*" >&2
  echo "window-test: the app's log:" >&2
  tail -n 40 "$work/app.log" >&2 || true
  echo "window-test: the app's output:" >&2
  tail -n 20 "$work/app.out" >&2 || true
  echo "window-test: app pid $app_pid: $(ps -o pid=,stat=,etime= -p "$app_pid" 2>&1 || echo gone)" >&2
  echo "0 passed, 1 failed"
  exit 1
}

# A display number nobody uses.
display=""
for n in $(seq 91 160); do
  [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
  display=":$n"
  break
done
[[ -n "$display" ]] || fail "no free X display number"
Xvfb "$display" -screen 0 1366x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 600); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# The app takes a picture of its own frame every half second (numbered, in order); only the
# newest few are kept.
mkdir -p "$work/shots"
python3 - "$work/shots.txt" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    for i in range(2, 2 * 900):
        f.write("%.1f screenshot shot-%05d.png\n" % (i / 2, i))
    f.write("900 quit\n")
PY
unset WAYLAND_DISPLAY
LANG=en_GB.UTF-8 LC_ALL= stdbuf -oL -eL "$app" --data-dir "$work/data" --cache-dir "$work/cache" --script "$work/shots.txt" \
  --screenshots "$work/shots" --log "$work/app.log" ${KP_WINDOW_ARGS:-} >"$work/app.out" 2>&1 &
app_pid=$!

wait_log() {  # wait_log TEXT: until the app's log has a line containing TEXT
  for _ in $(seq 1200); do
    grep -qF -- "$1" "$work/app.log" 2>/dev/null && return 0
    [[ -d "/proc/$app_pid" ]] || fail "the app ended before logging '$1'"
    sleep 0.1
  done
  fail "no log line '$1'"
}
newest() {  # the newest complete picture (the last one may be half written); older ones are removed
  local all
  all="$(ls "$work/shots" 2>/dev/null | sort)"
  [[ -z "$all" ]] && return 0
  echo "$all" | head -n -4 | while read -r old; do rm -f "$work/shots/$old"; done
  echo "$all" | tail -n 2 | head -n 1
}
# psnr A B: the average PSNR in dB ("inf" for equal pictures) of the screen below the top 290 rows,
# where the clouds drift (they move all the time, so the sky above the cards is left out).
psnr() {
  ffmpeg -hide_banner -nostats -nostdin -i "$1" -i "$2" \
    -lavfi "[0:v]crop=iw:ih-290:0:290[a];[1:v]crop=iw:ih-290:0:290[b];[a][b]psnr" -f null - 2>&1 |
    sed -n 's/.*average:\([0-9.inf]*\).*/\1/p' | tail -n 1
}
matches() {  # matches SHOT EXPECTED
  local p
  p="$(psnr "$1" "$2")"
  [[ "$p" == inf ]] && return 0
  [[ -n "$p" ]] && awk -v p="$p" -v m="$psnr_min" 'BEGIN { exit !(p >= m) }'
}
# expect NAME: until the newest picture matches expected/NAME.png (recording: the picture taken
# once the app has drawn a second more after the step).
expect() {
  local name="$1" shot last="" since
  if [[ "$record" == --record ]]; then
    since="$(newest)"
    for _ in $(seq 600); do
      shot="$(newest)"
      [[ -n "$shot" && "$shot" > "$since" ]] && [[ "$((10#${shot:5:5} - 10#${since:5:5}))" -ge 3 ]] && break
      sleep 0.1
    done
    mkdir -p "$expected"
    cp "$work/shots/$shot" "$expected/$name.png"
    echo "window-test: recorded $name.png"
    return 0
  fi
  for _ in $(seq 600); do
    shot="$(newest)"
    if [[ -n "$shot" && "$shot" != "$last" ]]; then
      last="$shot"
      matches "$work/shots/$shot" "$expected/$name.png" && { echo "window-test: $name matches ($shot)"; return 0; }
    fi
    [[ -d "/proc/$app_pid" ]] || fail "the app ended while waiting for $name"
    sleep 0.1
  done
  cp "$work/shots/$last" "$build/window-test-$name.png" 2>/dev/null || true
  fail "the screen never matched $name.png (last picture kept as $build/window-test-$name.png, PSNR $(psnr "$work/shots/$last" "$expected/$name.png"))"
}
# panel on|off: until the newest picture shows the F3 statistics panel at the top left (a dark
# pixel where the sky is light), or shows the sky there again.
panel() {
  local shot last="" v
  for _ in $(seq 600); do
    shot="$(newest)"
    if [[ -n "$shot" && "$shot" != "$last" ]]; then
      last="$shot"
      v="$(ffmpeg -hide_banner -loglevel error -nostdin -i "$work/shots/$shot" -vf crop=1:1:40:54 -f rawvideo \
        -pix_fmt gray - 2>/dev/null | od -An -tu1 | tr -d ' ')"
      if [[ -n "$v" ]] && { { [[ "$1" == on ]] && ((v < 90)); } || { [[ "$1" == off ]] && ((v > 120)); }; }; then
        echo "window-test: F3 panel $1 ($shot)"
        return 0
      fi
    fi
    [[ -d "/proc/$app_pid" ]] || fail "the app ended while waiting for the F3 panel to be $1"
    sleep 0.1
  done
  fail "the F3 panel never turned $1 (grey level ${v:-?} at 40,54 of $last)"
}
key() {  # key NAME: a real key press to the window
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$1"
}
click() {  # click X Y: a real press and release at window pixels X Y
  xdotool mousemove --sync --window "$window" "$1" "$2"
  xdotool click 1
}

wait_log 'Loaded scene "Home"'
window="$(xdotool search --sync --pid "$app_pid" 2>/dev/null | head -n 1 || true)"
[[ -n "$window" ]] || window="$(xdotool search --sync --name '^kiteplay$' | head -n 1)"
expect home
key F3                # the frame statistics panel, and again to hide it
panel on
key F3
panel off
click 93 108          # the language button
expect language
click 1023 322        # the popup's close button
expect home
click 1273 108        # the grown-ups button: the panel opens through the gate
expect gate
click 549 437         # 1
click 817 685         # 9
expect gate-19
click 817 809         # the gate's close key
expect home
click 1273 108        # the grown-ups button again, and a grown-up's year (1985)
expect gate
click 549 437         # 1
click 817 685         # 9
click 683 685         # 8
click 683 561         # 5
expect parents
click 1023 262        # the panel's close button
expect home
click 300 532         # the first card
wait_log "Selected video url: "
for _ in $(seq 600); do [[ "$(grep -c 'READY!' "$work/app.log")" -ge 2 ]] && break; sleep 0.1; done
[[ "$(grep -c 'READY!' "$work/app.log")" -ge 2 ]] || fail "the tapped card's episode did not start"
echo "window-test: the first card started its episode"
echo "1 passed, 0 failed"
