#!/usr/bin/env bash
# build.sh <build-folder> <cmake options...> [--target <name>]: configures
# once, then builds (everything, or the named target).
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
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" "${target[@]}"
