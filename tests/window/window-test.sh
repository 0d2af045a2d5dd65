#!/usr/bin/env bash
# The app in a real window: starts a private X server (Xvfb), runs the app windowed on the demo
# content, shows and hides the F3 statistics panel with real key presses, clicks with real pointer
# events (xdotool) on a card's neighbours, the language button,
# the gate's digits and the grown-ups panel behind it, and compares the screenshots the app takes of its own
# frames with the expected ones in tests/window/expected: the screen below the drifting clouds to
# at least KP_WINDOW_PSNR dB (default 30), and each region that matters on that screen (the top
# bar's buttons, the card row, the open panel with its title and buttons) to at least
# KP_WINDOW_REGION_PSNR dB (default 40), so that a changed title or an extra button is seen.
# Each step waits for its condition (a log line, a matching picture), never for a time.
#   tests/window/window-test.sh BUILD_DIR            compare
#   tests/window/window-test.sh BUILD_DIR --record   write the expected pictures anew (look at them!)
# KP_WINDOW_ARGS adds flags to the app's (e.g. "--window-drawing system", which compares with
# tests/window/expected-system).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(cd "${1:?usage: window-test.sh BUILD_DIR [--record]}" && pwd)"
record="${2:-}"
app="$build/app/kiteplay"
# The system's renderer scales and filters pictures a little differently from the engine's own
# drawing, so its runs compare with pictures of their own.
case " ${KP_WINDOW_ARGS:-} " in
  *" --window-drawing system "*) expected="$PWD/tests/window/expected-system" ;;
  *) expected="$PWD/tests/window/expected" ;;
esac
psnr_min="${KP_WINDOW_PSNR:-30}"
region_min="${KP_WINDOW_REGION_PSNR:-40}"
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
# The regions that matter on each expected screen, as ffmpeg crops W:H:X:Y in window pixels
# (1366x1024): every screen has the top bar's three round buttons (inside their circles, which a
# cloud may pass behind), the strip above the clouds through the tops of the bar's buttons (a
# button added to the bar shows there) and the card row; a panel adds its window (title, buttons,
# keys).
top_bar="56:56:64:95 56:56:187:95 56:56:1244:95 1366:24:0:76"
regions() {  # regions NAME
  case "$1" in
    home) echo "$top_bar 1280:330:84:370" ;;
    language) echo "$top_bar 780:480:293:272" ;;
    parents) echo "$top_bar 780:600:293:212" ;;
    gate | gate-19) echo "$top_bar 680:840:343:92" ;;
    *) fail "no regions for $1" ;;
  esac
}
# psnrs A B CROP...: the average PSNR of each crop W:H:X:Y of the two pictures, one a line, in one
# ffmpeg run (each comparison's filter is numbered in order).
psnrs() {
  local a="$1" b="$2" graph n=0 crop maps=() ins="" outs=""
  shift 2
  for crop in "$@"; do
    ins+="[s$n]" outs+="[t$n]"
    graph+=";[s$n]crop=$crop[a$n];[t$n]crop=$crop[b$n];[a$n][b$n]psnr[o$n]"
    maps+=(-map "[o$n]" -f null -)
    n=$((n + 1))
  done
  graph="[0:v]split=$n$ins;[1:v]split=$n$outs$graph"
  ffmpeg -hide_banner -nostats -nostdin -i "$a" -i "$b" -filter_complex "$graph" "${maps[@]}" 2>&1 |
    sed -n 's/.*Parsed_psnr_\([0-9]*\) .*average:\([0-9.inf]*\).*/\1 \2/p' | sort -n | cut -d' ' -f2
}
at_least() {  # at_least PSNR MIN
  [[ "$1" == inf ]] && return 0
  [[ -n "$1" ]] && awk -v p="$1" -v m="$2" 'BEGIN { exit !(p >= m) }'
}
# The figures of the last comparison, for the failure message.
compared=""
matches() {  # matches SHOT NAME
  local p region ok=0 figures
  p="$(psnr "$1" "$expected/$2.png")"
  compared="screen $p dB"
  at_least "$p" "$psnr_min" || ok=1
  read -r -a crops <<<"$(regions "$2")"
  mapfile -t figures < <(psnrs "$1" "$expected/$2.png" "${crops[@]}")
  for i in "${!crops[@]}"; do
    p="${figures[$i]:-}"
    compared+=", ${crops[$i]} ${p:-?} dB"
    at_least "$p" "$region_min" || ok=1
  done
  return "$ok"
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
  local deadline=$((SECONDS + 60))  # in seconds, not tries: each comparison takes a while
  while ((SECONDS < deadline)); do
    shot="$(newest)"
    if [[ -n "$shot" && "$shot" != "$last" ]]; then
      last="$shot"
      matches "$work/shots/$shot" "$name" && { echo "window-test: $name matches ($shot: $compared)"; return 0; }
    fi
    [[ -d "/proc/$app_pid" ]] || fail "the app ended while waiting for $name"
    sleep 0.1
  done
  cp "$work/shots/$last" "$build/window-test-$name.png" 2>/dev/null || true
  matches "$work/shots/$last" "$name" || true
  fail "the screen never matched $name.png (last picture kept as $build/window-test-$name.png; $compared; at least $psnr_min dB for the screen and $region_min dB for each region)"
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
