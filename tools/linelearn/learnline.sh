#!/usr/bin/env bash
# learnline.sh <velora> <content> <car folder> <vehicle file> <track> <laps> <work> <output>
#
# Learns the racing line of one sample car on one circuit with the program
# itself: a test day with "Autocalibrate AI Mode" on and two computer-driven
# cars of the vehicle, no local player: the first stays in its garage, the
# second learns the track lap after lap. After at least <laps> laps the
# front-end script tells it on the chat to finish, and the line it writes at
# the end of its next lap is copied to <output>.
#
# The run takes place in <work>, an installation of the build's content
# folder <content> whose vehicles folder holds only the learning car's
# vehicle file, so that the opponent drawn for the test day is that car. The
# script's session draws from the program's default seed: every run learns
# the same line, to the byte.
set -euo pipefail
velora="$1"; content="$2"; car="$3"; vehicle="$4"; track="$5"; laps="$6"; work="$7"; output="$8"

rm -rf "$work"
mkdir -p "$work/GameData/Vehicles/Meridian/$car" "$work/UserData/Racer"
for folder in SKM UIData Shaders physics; do
  [ -e "$content/$folder" ] && ln -s "$content/$folder" "$work/$folder"
done
for entry in "$content"/GameData/*; do
  [ "$(basename "$entry")" = Vehicles ] || ln -s "$entry" "$work/GameData/$(basename "$entry")"
done
for entry in "$content"/GameData/Vehicles/* "$content"/GameData/Vehicles/Meridian/*; do
  [ -d "$entry" ] && continue
  ln -s "$entry" "$work/${entry#"$content"/}"
done
for entry in "$content/GameData/Vehicles/Meridian/$car"/*; do
  name="$(basename "$entry")"
  case "$name" in
    *.veh | *.VEH) [ "$name" = "$vehicle" ] || continue ;;
  esac
  ln -s "$entry" "$work/GameData/Vehicles/Meridian/$car/$name"
done

cat >"$work/UserData/Racer/Racer.PLR" <<PROFILE
[ SCENE ]
Game Description="MeridianGT.skm"
Scene Description="$track"
Scene File="GameData\\Locations\\$track\\$track.SCN"
AI Database File="GameData\\Locations\\$track\\$track.AIW"
[ DRIVER ]
Vehicle File="GameData\\Vehicles\\Meridian\\$car\\$vehicle"
[ Game Options ]
Settings Type="1"
Private Test Day="0"
QUICK Opponents="2"
Autocalibrate AI Mode="1"
PROFILE

# Half-second frames; the laps are counted in frames of the circuit's lap
# length at a pace below the car's, so that the learning car has done at
# least <laps> laps when it is told to finish, and one more lap before the
# session ends.
frame=0.5
lap_frames="$(awk -F= '/^lap_length=/ { printf "%d", $2 / 30.0 / 0.5 + 1 }' \
  "$content/GameData/Locations/$track/$track.aiw")"
if [ -z "$lap_frames" ] || [ "$lap_frames" -le 0 ]; then
  echo "learnline: no lap length in the $track waypoint file" >&2
  exit 1
fi
cat >"$work/script.txt" <<SCRIPT
frametime $frame
start
run $((lap_frames * laps))
chat finish
run $((lap_frames * 2))
quit
SCRIPT

# Each run keeps its instance lock to itself, so that the runs of the
# build, and a program the user has running, go side by side.
mkdir -p "$work/lock"
status=0
(cd "$work" && VELORA_HEADLESS=1 VELORA_INSTANCE_LOCK_DIR="$work/lock" VELORA_FRONTEND_SCRIPT="$work/script.txt" \
  "$velora" trace=1 noPlayer >"$work/output.txt" 2>&1) || status=$?
# The program keeps learned lines in the user data, under the vehicle's
# folder as the vehicle list spells it.
learned="$(find "$work/UserData" -ipath "*/vehicles/meridian/$car/$track.ini" -print -quit)"
if [ "$status" -ne 0 ] || [ -z "$learned" ]; then
  echo "learnline: $car on $track learned no line (exit status $status); see $work" >&2
  exit 1
fi
mkdir -p "$(dirname "$output")"
cp "$learned" "$output.tmp"
mv "$output.tmp" "$output"
rm -rf "$work"
