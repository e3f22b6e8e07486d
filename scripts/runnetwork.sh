#!/usr/bin/env bash
# runnetwork.sh VELORA CONTENT FOLDER N [LAPS]: a network race on 127.0.0.1.
# One dedicated host (Config.ini [AUTOLAUNCH] Mode=MultiServer with "+host";
# "Spectator Mode", so it drives no car; "Minimum AI" computer cars) and N
# clients (Mode=MultiClient joining the host's port; each client's car is
# handed to its AI driver through the AI toggle the host allows). Each runs
# in FOLDER/<name>/ with its own user data, lock folder and log
# (FOLDER/<name>/out.txt and err.txt, the trace in UserData/Log/). The host
# starts the race once every client has loaded (or after its practice's
# time limit); "Auto Exit" ends each program after the race. Extra
# arguments after LAPS (e.g. +password SECRET) go to every program.
# The exit status is 0 only when every program exited 0. A watchdog ends
# the run when it takes more than three times its expected length.
# VELORA_NETWORK_TRACE (default trace=1) is each program's trace switch.
set -uo pipefail
velora="$1"; content="$2"; base="$3"; count="$4"; shift 4
laps=2
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then laps="$1"; shift; fi
if ! [[ "$count" =~ ^[0-9]+$ ]] || [ "$count" -lt 1 ] || [ "$count" -gt 32 ]; then
  echo "--network takes a client count of 1 to 32" >&2
  exit 2
fi
export VELORA_HEADLESS=1
rm -rf "$base"
mkdir -p "$base"
# A folder of its own for one program: the content linked in, a profile that
# races Port Halloran over LAPS laps from a standing start, the multiplayer
# options and the automatic start's mode.
machine() {
  local folder="$base/$1" mode="$2" spectator="$3" address="$4"
  mkdir -p "$folder/UserData/Racer" "$folder/locks" "$folder/Plugins"
  for part in SKM GameData UIData Music Shaders physics; do
    [ -e "$content/$part" ] && ln -sfn "$content/$part" "$folder/$part"
  done
  ln -sfn "$content/UserData/Controller" "$folder/UserData/Controller"
  printf '[ SCENE ]\nGame Description="MeridianGT.skm"\nScene Description="PortHalloran"\n[ Game Options ]\nMULTI Race Finish Criteria="1"\nMULTI Race Laps="%s"\nMULTI Formation Lap="0"\n' \
    "$laps" >"$folder/UserData/Racer/Racer.PLR"
  printf '[MULTIPLAYER]\n[ Multiplayer General Options ]\nSpectator Mode="%s"\nAuto Exit="1"\n[ Multiplayer Server Options ]\nMinimum AI="2"\nAllow AI Toggle="1"\n' \
    "$spectator" >"$folder/UserData/Racer/Multiplayer.ini"
  printf '[AUTOLAUNCH]\nMode=%s\nLaunchTime=0\nIPADDRESS=%s\n' "$mode" "$address" >"$folder/Config.ini"
}
start() {
  local name="$1"; shift
  (cd "$base/$name" && VELORA_INSTANCE_LOCK_DIR="$base/$name/locks" exec "$velora" +fullproc "$@" \
    >"$base/$name/out.txt" 2>"$base/$name/err.txt") &
  pids+=($!)
  names+=("$name")
}
pids=()
names=()
# Expected: the practice (at most 90 s), a minute to the green light and two
# minutes a lap, and the slowest machine's loading on top.
expected=$((90 + 60 + 120 * laps + 60))
deadline=$((SECONDS + 3 * expected))
machine host MultiServer 1 ""
start host +host "clients=$count" "+portstart" 45000 "${VELORA_NETWORK_TRACE:-trace=1}" "$@"
port=""
while [ -z "$port" ] && [ $SECONDS -lt $deadline ] && kill -0 "${pids[0]}" 2>/dev/null; do
  sleep 1
  if grep -q "Opening PortHalloran" "$base/host/UserData/Log/trace.txt" 2>/dev/null; then
    port=$(sed -n 's/.*hosting ".*" for [0-9]* players on port \([0-9]*\).*/\1/p' "$base/host/UserData/Log/trace.txt" | tail -1)
  fi
done
if [ -z "$port" ]; then
  echo "network race: the host did not open its session (see $base/host/err.txt and its trace)" >&2
  kill "${pids[@]}" 2>/dev/null; wait
  exit 1
fi
echo "network race: the host listens on 127.0.0.1:$port"
for n in $(seq 1 "$count"); do
  machine "client$n" MultiClient 0 "127.0.0.1:$port"
  start "client$n" "+name" "Client$n" "+portstart" $((port + 100 * n)) "${VELORA_NETWORK_TRACE:-trace=1}" "$@"
done
status=0
for i in "${!pids[@]}"; do
  while kill -0 "${pids[$i]}" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 1; done
  if [ $SECONDS -ge $deadline ]; then
    echo "network race: watchdog: not finished within $((3 * expected)) s (three times the expected length); ending every program" >&2
    kill "${pids[@]}" 2>/dev/null; sleep 2; kill -9 "${pids[@]}" 2>/dev/null; wait
    exit 124
  fi
  wait "${pids[$i]}"; code=$?
  echo "network race: ${names[$i]} exited with status $code (log: $base/${names[$i]}/)"
  cat "$base/${names[$i]}/out.txt"
  [ $code -ne 0 ] && status=1
done
exit $status
