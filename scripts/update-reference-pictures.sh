#!/usr/bin/env bash
# update-reference-pictures.sh [gtest filter]: rewrites the reference
# pictures the picture tests compare against (tests/gfxdevice/data/*.png from
# what the device draws now, tests/e2e/data/*.png from what the real program
# draws now). Only this script does that; review the new pictures before
# committing them. A filter narrows both test programs to the tests it names.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
for target in gfxdevice_tests e2e_tests; do
  bash "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON \
    "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" --target "$target"
done
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VELORA_UPDATE_REFERENCE_PICTURES=1
# The picture tests of each program: those that compare with a reference.
(cd "$root/tests/gfxdevice" && "$root/build/asan/tests/gfxdevice_tests" --gtest_filter="${1:-*}")
(cd "$root/tests/e2e" && "$root/build/asan/tests/e2e_tests" --gtest_filter="${1:-TvCameraTest.*}")
