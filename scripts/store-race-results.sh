#!/usr/bin/env bash
# Races every field whose results the end-to-end tests keep (both sample
# circuits, 6 to 103 cars) and stores what each race gives, in
# tests/e2e/data/results/. Run it after a deliberate change of how the cars
# drive, and commit the digests with the change; never to quiet a change that
# was meant to leave the results alone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" --target e2e_tests
cd "$root/build/asan"
VELORA_STORE_RESULTS=1 ctest --output-on-failure --parallel "$(nproc)" --timeout 600 \
  -R '^e2e_(full|stored)_'
git -C "$root" status --short tests/e2e/data/results
