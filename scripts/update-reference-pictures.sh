#!/usr/bin/env bash
# update-reference-pictures.sh [gtest filter]: rewrites the reference
# pictures the graphics tests compare against (tests/*/data/*.png) from what
# the device draws now. Only this script does that; review the new pictures
# before committing them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" --target gfxdevice_tests
cd "$root/tests/gfxdevice"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELORA_UPDATE_REFERENCE_PICTURES=1 \
  "$root/build/asan/tests/gfxdevice_tests" --gtest_filter="${1:-*}"
