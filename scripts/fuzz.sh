#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) and runs
# each for VELORA_FUZZ_SECONDS seconds (default 15), seeded from the sample
# content. A crash fails the run and leaves its input in build/fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${VELORA_FUZZ_SECONDS:-15}"
bash "$root/scripts/build.sh" "$root/build/fuzz" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELORA_SANITIZE=ON -DVELORA_FUZZ=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DVELORA_BUILD_TESTS=OFF -DVELORA_BUILD_BENCH=OFF --target fuzz_targets

seeds_for() {
  case "$1" in
    datatree_fuzz) echo "$root/content/SKM" ;;
    multibodymodel_fuzz) echo "$root/content/physics" ;;
    enginetextparser_fuzz) echo "$root/content/GameData/Locations/KestrelRidge" ;;
    tirebrand_fuzz) echo "$root/content/GameData/Vehicles/Meridian" ;;
    vehicledefinition_fuzz) echo "$root/content/GameData/Vehicles/Meridian/Arvane" ;;
    enginefile_fuzz) echo "$root/tests/vehicle/data/engine" ;;
    gearfile_fuzz) echo "$root/tests/vehicle/data/gears" ;;
    damagefile_fuzz) echo "$root/tests/vehicle/data/damage" ;;
    *) echo "" ;;
  esac
}

cd "$root/build/fuzz"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
for target in tests/fuzz/*_fuzz; do
  name="$(basename "$target")"
  corpus="corpus/$name"
  mkdir -p "$corpus"
  seeds="$(seeds_for "$name")"
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" "$corpus" ${seeds:+"$seeds"} -max_total_time="$seconds" -max_len=65536 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 >"$name.log" 2>&1; then
    echo "$name failed:"; tail -40 "$name.log"; status=1
  fi
done
exit $status
