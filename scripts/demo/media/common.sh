# Shared by the scripts/demo steps (sourced, not a step itself).
# The generators are Python 3 with cairo and numpy from Debian (python3-cairo, python3-numpy), run by
# the system interpreter so that a Python of the user's own (pyenv, venv) does not hide them.
media="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
python=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1  # keep the source tree clean

need_python() {
  if ! "$python" -c 'import cairo, numpy' 2>/dev/null; then
    echo "$1: $python with cairo and numpy is needed (Debian: python3-cairo python3-numpy; scripts/setup installs them)" >&2
    exit 1
  fi
}

need_ffmpeg() {
  command -v ffmpeg >/dev/null || { echo "$1: ffmpeg is not installed (scripts/setup installs it)" >&2; exit 1; }
}

# A step's fingerprint: its script, this file and the generator files it names (in media/); the step's
# output is remade whenever one of them changes.
#   media_stamp STEP_SCRIPT FILE...
media_stamp() {
  local step="$1"
  shift
  (cat "$step" "$media/common.sh"; for f in "$@"; do cat "$media/$f"; done) | sha256sum | cut -c1-16
}
