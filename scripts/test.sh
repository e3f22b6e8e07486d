#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UBSan and runs every test: a
# short run of each fuzz target (clang, libFuzzer), then the test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
# Line tables only (-g1): sanitizer reports keep file and line, builds stay
# quick. Optimised a little (-O1): the whole races of the end-to-end tests run
# about four times faster than unoptimised, with the same results.
bash "$root/scripts/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVELORA_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1"
# No include reaches a library that the including library does not link, and
# no new include cycle joins the folders (a second or two).
bash "$root/scripts/check-layers.sh" "$root/build/asan"
# Two and a half minutes of fuzzing in all, the targets side by side: on two
# cores each target gets about 8 seconds.
VELORA_FUZZ_TOTAL_SECONDS="${VELORA_FUZZ_TOTAL_SECONDS:-150}" bash "$root/scripts/fuzz.sh"
cd "$root/build/asan"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The texture compressor's OpenMP pool would leave idle worker threads at every
# test program's exit, where the leak checker has to stop them all; under load
# its stopping thread has crashed on them. One thread each instead: the tests
# run side by side anyway, and every compressed block comes out the same.
# nproc would then answer 1, so the number of tests run side by side is taken first.
jobs="$(nproc)"
export OMP_NUM_THREADS=1
# That stopping thread has also crashed once at the exit of a program whose
# tests had all passed (cause not found yet): an entry that fails is run once
# more, and the output shows both runs.
ctest --output-on-failure --parallel "$jobs" --timeout 300 --repeat until-pass:2
# The threads once more under ThreadSanitizer, in a build of their own test
# programs only: the input module's sampling thread, the network transport and
# the sound streams' end notices on the mixer's rendering thread.
tsan_options=(-DCMAKE_BUILD_TYPE=Debug -DVELORA_TSAN=ON -DVELORA_BUILD_BENCH=OFF
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1")
for target in input_thread_tests net_tests audio_tests; do
  # Built on every core: with OMP_NUM_THREADS set, nproc would answer 1.
  env -u OMP_NUM_THREADS bash "$root/scripts/build.sh" "$root/build/tsan" "${tsan_options[@]}" --target "$target"
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" "$root/build/tsan/tests/$target" --gtest_color=no
done
