#!/usr/bin/env bash
# check-layers.sh [build folder]: checks that every quoted include of src/ names
# a header of the including file's library or of one it links (as the build
# folder's configure step recorded them in layers.txt), and that every include
# cycle between folders of src/ is one of those in layer-cycles.txt beside this
# script. The build folder (default build/asan) must hold the built layercheck.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/asan}"
"$build/tools/layercheck/layercheck" "$root/src" "$build/layers.txt" "$root/scripts/layer-cycles.txt"
