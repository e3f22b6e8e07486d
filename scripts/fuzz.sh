#!/usr/bin/env bash
# fuzz.sh [target...]: builds the libFuzzer targets with clang (AddressSanitizer
# + UBSan) and runs each one (all of them, or those named), seeded from the
# sample content and tests/fuzz/seeds/<target>/.
#
# Targets run side by side, as many at once as there are cores (at most 4,
# each may take 2 GB).
# Time: VELORA_FUZZ_TOTAL_SECONDS (default 120) is the wall time of the whole
# run, shared equally among the targets run (so each gets the total times the
# targets running at once, divided by the number of targets), each getting at
# least VELORA_FUZZ_MIN_SECONDS (default 5): the test command passes a modest
# total so that its length does not grow with the number of targets. Such a
# run starts every target from its seeds alone (a scratch corpus, emptied
# first), so that inputs found earlier do not lengthen it either.
# Setting VELORA_FUZZ_SECONDS instead gives every target that many seconds and
# keeps what it finds in build/fuzz/corpus/<target>/ for the next long run
# (while working on a reader).
#
# A crash, a sanitizer report or a failed property fails the run; the input
# that did it is left in build/fuzz/ (crash-*), the log in build/fuzz/<target>.log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Optimised a little (-O1) so that a target runs many inputs in its seconds.
bash "$root/scripts/build.sh" "$root/build/fuzz" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELORA_SANITIZE=ON -DVELORA_FUZZ=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
  -DVELORA_BUILD_TESTS=OFF -DVELORA_BUILD_BENCH=OFF --target fuzz_targets
# The seeds include the circuits' generated files, which the build makes into
# its own content folder.
cmake --build "$root/build/fuzz" --parallel "$(nproc)" --target sample_content track_textures movies

content="$root/build/fuzz/content"
locations="$content/GameData/Locations"
vehicles="$content/GameData/Vehicles/Meridian"
# The seed folders of a target: sample content of the kind it reads, and its
# own hand-made seeds.
seeds_for() {
  case "$1" in
    datatree_fuzz) echo "$content/SKM" ;;
    drafting_fuzz) echo "$content/SKM" ;;
    multibodymodel_fuzz) echo "$content/physics" ;;
    enginetextparser_fuzz) echo "$locations/KestrelRidge" ;;
    vehicleentry_fuzz) echo "$vehicles/Arvane" "$vehicles/Korrel" "$vehicles/Tessaro" ;;
    vehiclecompanions_fuzz) echo "$vehicles" "$vehicles/Arvane" ;;
    scenelist_fuzz) echo "$locations/KestrelRidge" "$locations/PortHalloran" ;;
    resourcelist_fuzz) echo "$locations/KestrelRidge" "$locations/PortHalloran" ;;
    tirebrand_fuzz) echo "$vehicles" ;;
    vehicledefinition_fuzz) echo "$vehicles/Arvane" ;;
    setupfile_fuzz) echo "$vehicles/Arvane" "$vehicles/Tessaro" ;;
    enginefile_fuzz) echo "$vehicles/Arvane" "$vehicles/Korrel" "$vehicles/Tessaro" ;;
    gearfile_fuzz) echo "$vehicles" ;;
    upgradefile_fuzz) echo "$vehicles" "$vehicles/Arvane" "$vehicles/Korrel" ;;
    trackconfig_fuzz) echo "$vehicles/Arvane" ;;
    # The cars' graphics descriptions alone (their folders hold archives
    # and pictures too), beside the expansion's fixtures.
    genfile_fuzz)
      mkdir -p "$root/build/fuzz/seeds/genfile" && cp "$vehicles"/*/*.gen "$root/build/fuzz/seeds/genfile/"
      echo "$root/build/fuzz/seeds/genfile" "$root/tests/vehiclegfx/data" ;;
    # The circuits' scene files alone, with their groups.
    scenefile_fuzz)
      mkdir -p "$root/build/fuzz/seeds/scenefile" && cp "$locations"/*/*.scn "$root/build/fuzz/seeds/scenefile/"
      echo "$root/build/fuzz/seeds/scenefile" ;;
    # The circuits' and the cars' camera files alone.
    camerafile_fuzz)
      mkdir -p "$root/build/fuzz/seeds/camerafile" && cp "$locations"/*/*.cam "$vehicles"/*.cam "$root/build/fuzz/seeds/camerafile/"
      echo "$root/build/fuzz/seeds/camerafile" ;;
    cockpitinfo_fuzz) echo "$root/tests/vehiclegfx/data" "$vehicles/Arvane" "$vehicles/Korrel" "$vehicles/Tessaro" ;;
    damagefile_fuzz) echo "$vehicles" ;;
    soundfile_fuzz) echo "$content/GameData/Vehicles" "$vehicles/Arvane" "$vehicles/Korrel" "$vehicles/Tessaro" ;;
    headphysics_fuzz) echo "$vehicles" ;;
    sounddecoding_fuzz) echo "$root/tests/audio/data" ;;
    trackdescription_fuzz) echo "$root/tools/trackgen/tracks" ;;
    imagefile_fuzz) echo "$root/build/fuzz/textures" ;;
    moviefile_fuzz) echo "$root/build/fuzz/movies" ;;
  esac
  if [ -d "$root/tests/fuzz/seeds/$1" ]; then echo "$root/tests/fuzz/seeds/$1"; fi
}

cd "$root/build/fuzz"
targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("tests/fuzz/$name"); done
else
  targets=(tests/fuzz/*_fuzz)
fi
cores="$(nproc)"
parallel=$(( cores < 4 ? cores : 4 ))
parallel=$(( parallel < ${#targets[@]} ? parallel : ${#targets[@]} ))
if [ -n "${VELORA_FUZZ_SECONDS:-}" ]; then
  seconds="$VELORA_FUZZ_SECONDS"
  corpora="corpus"
else
  total="${VELORA_FUZZ_TOTAL_SECONDS:-120}"
  minimum="${VELORA_FUZZ_MIN_SECONDS:-5}"
  share=$(( total * parallel / ${#targets[@]} ))
  seconds=$(( share > minimum ? share : minimum ))
  corpora="scratch-corpus"
  rm -rf "$corpora"
fi

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# A small quarantine of freed memory: the readers allocate a lot per input, and
# fresh pages for every allocation would halve the inputs run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
# One target; a failure leaves <target>.failed beside its log.
fuzz_one() {
  local target="$1" name corpus seeds
  name="$(basename "$target")"
  corpus="$corpora/$name"
  mkdir -p "$corpus"
  read -r -a seeds <<<"$(seeds_for "$name" | tr '\n' ' ')"
  if ! "$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -max_len=65536 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 >"$name.log" 2>&1; then
    touch "$name.failed"
  fi
}

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $parallel at a time"
for target in "${targets[@]}"; do rm -f "$(basename "$target").failed"; done
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.2; done
  echo "fuzzing $(basename "$target")"
  fuzz_one "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  name="$(basename "$target")"
  if [ -e "$name.failed" ]; then
    echo "$name failed:"; tail -40 "$name.log"; status=1
  fi
done
exit $status
