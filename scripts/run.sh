#!/usr/bin/env bash
# The main job: builds the optimised program and runs it once in build/run/,
# with the sample content installed there: the build assembles it in
# build/release/content/ (the hand-made files of content/ and the circuits
# made from their descriptions), so the checkout itself is never written.
# With no arguments the program runs a quick race of computer-driven cars (the
# profile's quick-race settings; a fresh run gets the sample profile
# content/Profile/Racer.PLR), prints where its results file is and one line per
# car, and exits 0. With no display (or VELORA_HEADLESS=1) it runs headless.
# Arguments are passed to the program; the default is "trace=2", which leaves
# build/run/UserData/Log/trace.txt.
# "drive=1" among the arguments: the player drives the profile's car in the
# quick race, in a window (README: Driving); VELORA_HEADLESS is then left as
# the caller has it.
# "--network N" (first): a network race on 127.0.0.1 (scripts/runnetwork.sh):
# a dedicated host and N clients, each a headless program of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release \
  -DVELORA_BUILD_TESTS=OFF -DVELORA_BUILD_BENCH=OFF
content="$root/build/release/content"
mkdir -p "$root/build/run"
# Plugin libraries go into the run's plugins folder (README: Plugins).
mkdir -p "$root/build/run/Plugins"
# The installation's content folders come from the build (the mods, the
# game data, the built cursors); user data stays in build/run/, beside the
# controller presets, which come from the build too.
for folder in SKM GameData UIData Music; do
  ln -sfn "$content/$folder" "$root/build/run/$folder"
done
mkdir -p "$root/build/run/UserData"
presets="$root/build/run/UserData/Controller"
if [ -L "$presets" ] || [ ! -e "$presets" ]; then
  ln -sfn "$content/UserData/Controller" "$presets"
fi
# A run without a profile of its own starts with the sample one, driven with
# the Keyboard preset.
if ! compgen -G "$root/build/run/UserData/*/*.PLR" >/dev/null; then
  mkdir -p "$root/build/run/UserData/Racer"
  cp "$content/Profile/Racer.PLR" "$root/build/run/UserData/Racer/Racer.PLR"
  cp "$content/UserData/Controller/Keyboard.ini" "$root/build/run/UserData/Racer/Controller.ini"
fi
if [ "${1:-}" = "--network" ]; then
  shift
  exec bash "$root/scripts/runnetwork.sh" "$root/build/release/src/velora" "$content" "$root/build/run/network" "$@"
fi
cd "$root/build/run"
[ $# -eq 0 ] && set -- trace=2
driving=0
for argument in "$@"; do
  [ "$argument" = "drive=1" ] && driving=1
done
if [ "$driving" -eq 0 ]; then
  export VELORA_HEADLESS="${VELORA_HEADLESS:-1}"
fi
status=0
"$root/build/release/src/velora" "$@" || status=$?
echo "velora exited with status $status; trace log: $root/build/run/UserData/Log/trace.txt"
exit $status
