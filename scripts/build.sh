#!/usr/bin/env bash
# build.sh <build-folder> <cmake options...> [--target <name>]: configures
# (once per set of options), then builds (everything, or the named target).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
target=()
options=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ]; then target=(--target "$2"); shift 2; else options+=("$1"); shift; fi
done
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velora-ccache}"
# Paths under the checkout are hashed relative to it, so a fresh clone in
# another folder (CI) reuses what an earlier build of the same sources cached.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
# Configured again when the options differ from those of the last configure
# (a script changed its flags), so an existing build folder follows them.
stamp="$dir/velora-build-options.txt"
if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
  printf '%s' "${options[*]}" >"$stamp"
fi
cmake --build "$dir" --parallel "$(nproc)" "${target[@]}"
