#!/usr/bin/env bash
# Measures lumatrel under a display of its own (scripts/bench-app starts it inside xvfb-run within
# tests/support/demo-stack.sh): the cold start to the first frame of the window, ten times, and
# the resident memory idle on the start screen and in a session (signed in and connected, through
# tests/support/drive-demo-window.sh). Prints the figures.
#   bench-app-window.sh RUNS
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-10}"
logs="$LUMATREL_DEMO_LOGS"
tray_pid=""
program_pid=""
finish() {
  set +e
  [ -n "$program_pid" ] && kill -TERM "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null && wait "$tray_pid" 2>/dev/null
}
trap finish EXIT

"$LUMATREL_DEMO_TRAY" > "$logs/bench-tray.log" 2>&1 &
tray_pid=$!
for _ in $(seq 100); do grep -q READY "$logs/bench-tray.log" && break; sleep 0.05; done

# The first frame: the window is mapped and its top row carries the start screen's colour
# instead of the blank surface X shows before Qt has drawn.
first_frame() {
  local window=""
  for candidate in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    xdotool getwindowgeometry "$candidate" 2>/dev/null | grep -q 'Geometry: 360x640' && window=$candidate
  done
  [ -n "$window" ] || return 1
  xwd -silent -id "$window" 2>/dev/null | xwdtopnm 2>/dev/null | pnmcut -left 180 -top 56 -width 1 -height 1 2>/dev/null |
    pnmnoraw 2>/dev/null | tail -n 1 | grep -qv '^ *0 *0 *0 *$'
}

echo "== Cold start to the first frame, $runs runs"
times=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$LUMATREL_DEMO_PROGRAM" > "$logs/bench-lumatrel-$run.log" 2>&1 &
  program_pid=$!
  deadline=$((SECONDS + 30))
  until first_frame; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "no first frame within 30 s (log: $logs/bench-lumatrel-$run.log)" >&2; exit 1; }
    kill -0 "$program_pid" 2>/dev/null || { echo "lumatrel ended before its first frame (log: $logs/bench-lumatrel-$run.log)" >&2; exit 1; }
    sleep 0.005
  done
  elapsed=$((($(date +%s%N) - start) / 1000000))
  times+=("$elapsed")
  if [ "$run" -eq "$runs" ]; then
    sleep 5
    idle_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status")
  fi
  kill -TERM "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  printf '   run %2d: %5d ms\n' "$run" "$elapsed"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }')
kill "$tray_pid" 2>/dev/null && wait "$tray_pid" 2>/dev/null || true
tray_pid=""

echo "== Resident memory in a session (sign-in and connect through the window)"
shots="$(mktemp -d /tmp/lumatrel-bench-screens-XXXXXX)"
memory_file="$logs/bench-memory"
LUMATREL_DEMO_MEMORY_FILE="$memory_file" "$here/../../support/drive-demo-window.sh" "$shots" > "$logs/bench-drive.log" 2>&1 ||
  { cat "$logs/bench-drive.log" >&2; exit 1; }
rm -rf "$shots"
session_kib=$(awk '/^connected / { print $2 }' "$memory_file")

echo
echo "Cold start to the first frame: median $median ms of $runs (goal: at most 1000 ms)"
awk -v kib="$idle_kib" 'BEGIN { printf "Resident memory, idle on the start screen: %.1f MiB (goal: at most 80 MiB)\n", kib / 1024 }'
awk -v kib="$session_kib" 'BEGIN { printf "Resident memory, connected with traffic:   %.1f MiB (goal: at most 80 MiB)\n", kib / 1024 }'
