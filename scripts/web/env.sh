# Sourced by the web build's scripts and compiler wrappers: runs Debian's emscripten offline with a
# private config whose cache is a writable copy of the system one (the system cache is frozen, and
# emscripten builds its thread-enabled system libraries into the cache on first use). Sets
# KP_WEB_CACHE (the user's cache folder for the web build), EM_CONFIG, EM_CACHE and NODE_PATH.
kp_web_cache="${XDG_CACHE_HOME:-$HOME/.cache}/kiteplay-web-deps"
kp_em_version="$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"' || true)"
if [[ -z "$kp_em_version" ]]; then
  echo "kiteplay web: emscripten is not installed (scripts/setup web installs it)" >&2
  return 1 2>/dev/null || exit 1
fi
kp_em_dir="$kp_web_cache/emscripten-$kp_em_version"
if [[ ! -f "$kp_em_dir/config" ]]; then
  mkdir -p "$kp_web_cache"
  # Made beside its final place and renamed, so a second build started meanwhile never sees half a copy.
  kp_em_tmp="$(mktemp -d "$kp_web_cache/.emscripten-XXXXXX")"
  cp -a /usr/share/emscripten/cache "$kp_em_tmp/cache"
  rm -f "$kp_em_tmp/cache/cache.lock"
  sed -e 's/^FROZEN_CACHE *=.*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$kp_em_tmp/config"
  printf "\nCACHE = '%s'\n" "$kp_em_dir/cache" >>"$kp_em_tmp/config"
  if ! mv -T "$kp_em_tmp" "$kp_em_dir" 2>/dev/null; then rm -rf "$kp_em_tmp"; fi
  unset kp_em_tmp
fi
export KP_WEB_CACHE="$kp_web_cache"
export EM_CONFIG="$kp_em_dir/config"
export EM_CACHE="$kp_em_dir/cache"
export NODE_PATH=/usr/share/nodejs
unset kp_web_cache kp_em_dir
