#!/usr/bin/env bash
# Measures lumatrel under a display of its own (scripts/bench-app starts it inside xvfb-run within
# tests/support/demo-stack.sh): the cold start to the first frame of the window, ten times, and
# the resident memory idle on the start screen and in a session (signed in and connected, through
# tests/support/drive-demo-window.sh), and the time from the click on connect to "Connected" on
# the home screen against the service's own connect time, a few rounds. The cold starts run a
# second time under the software scene graph, and the idle memory is split by what it maps, to
# show what Mesa's software OpenGL under Xvfb takes. Prints the figures.
#   bench-app-window.sh RUNS CONNECT_ROUNDS PROBE   (PROBE: lumatrel-bench-app, the window probe)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-10}"
connect_rounds="${2:-5}"
export LUMATREL_DEMO_PROBE="$3"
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

# The program's window: the one of the fixed size (the tray icon is a window of the program too).
find_program_window() {
  window=""
  for candidate in $(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null); do
    xdotool getwindowgeometry "$candidate" 2>/dev/null | grep -q 'Geometry: 360x640' && window=$candidate
  done
  [ -n "$window" ]
}

# The resident memory of a process by what it maps: Mesa's software OpenGL (the LLVM library it
# compiles shaders with and its driver), the Qt libraries, and the rest (heap and anonymous memory).
memory_by_mapping() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 } /^Rss:/ {
      if (name ~ /libLLVM|_dri\.so/) gl += $2; else if (name ~ /libQt5/) qt += $2; else rest += $2 }
    END { printf "Mesa software OpenGL %.1f MiB, Qt libraries %.1f MiB, the rest %.1f MiB", gl / 1024, qt / 1024, rest / 1024 }' "/proc/$1/smaps"
}

# Starts the program RUNS times (with the environment given) and times each start to its first
# frame; sets "median", and "idle_kib" and "idle_split" from the last run once it has been idle 5 s.
cold_starts() {
  local label=$1 run start elapsed deadline
  shift
  local times=()
  echo "== Cold start to the first frame, $runs runs ($label)"
  for run in $(seq "$runs"); do
    start=$(date +%s%N)
    env "$@" "$LUMATREL_DEMO_PROGRAM" > "$logs/bench-lumatrel-$label-$run.log" 2>&1 &
    program_pid=$!
    deadline=$((SECONDS + 30))
    until find_program_window; do
      [ "$SECONDS" -lt "$deadline" ] || { echo "no window within 30 s (log: $logs/bench-lumatrel-$label-$run.log)" >&2; exit 1; }
      kill -0 "$program_pid" 2>/dev/null || { echo "lumatrel ended before its window (log: $logs/bench-lumatrel-$label-$run.log)" >&2; exit 1; }
      sleep 0.005
    done
    # The first frame: the top row carries the start screen's colour instead of the blank (black)
    # surface X shows before Qt has drawn.
    drawn=$("$LUMATREL_DEMO_PROBE" "$window" 180 56 1 1 nonblack 0 30000) ||
      { echo "no first frame within 30 s (log: $logs/bench-lumatrel-$label-$run.log)" >&2; exit 1; }
    elapsed=$(((drawn - start) / 1000000))
    times+=("$elapsed")
    if [ "$run" -eq "$runs" ]; then
      sleep 5
      idle_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status")
      idle_split=$(memory_by_mapping "$program_pid")
    fi
    kill -TERM "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    printf '   run %2d: %5d ms\n' "$run" "$elapsed"
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }')
}

# Where the start goes: the program's libraries loaded, up to main and back ("--noop" returns at once).
start=$(date +%s%N)
"$LUMATREL_DEMO_PROGRAM" --noop
noop_ms=$((($(date +%s%N) - start) / 1000000))
# The software scene graph draws without OpenGL (and so without the interface's shader effects):
# the part of the start and of the memory that Mesa's software OpenGL takes under Xvfb.
cold_starts default
default_median=$median default_kib=$idle_kib default_split=$idle_split
cold_starts software QT_QUICK_BACKEND=software
software_median=$median software_kib=$idle_kib
median=$default_median idle_kib=$default_kib idle_split=$default_split
kill "$tray_pid" 2>/dev/null && wait "$tray_pid" 2>/dev/null || true
tray_pid=""

echo "== Resident memory in a session and $connect_rounds timed connects (sign-in and connect through the window)"
shots="$(mktemp -d /tmp/lumatrel-bench-screens-XXXXXX)"
memory_file="$logs/bench-memory"
timing_file="$logs/bench-connects"
LUMATREL_DEMO_MEMORY_FILE="$memory_file" LUMATREL_DEMO_TIMING_FILE="$timing_file" LUMATREL_DEMO_CONNECT_ROUNDS="$connect_rounds" \
  "$here/../../support/drive-demo-window.sh" "$shots" > "$logs/bench-drive.log" 2>&1 ||
  { cat "$logs/bench-drive.log" >&2; exit 1; }
rm -rf "$shots"
session_kib=$(awk '/^connected / { print $2 }' "$memory_file")
echo "   round  click to Connected  service's connect  ratio"
awk '{ printf "   %5d  %15.0f ms  %14.0f ms  %5.2f\n", $1, $2, $3, $2 / $3 }' "$timing_file"

echo
echo "Cold start to the first frame: median $median ms of $runs (goal: at most 1000 ms)"
echo "   of which: loading the program up to main and back $noop_ms ms; with the software scene graph (no OpenGL, no shader effects) the median is $software_median ms"
awk -v kib="$idle_kib" 'BEGIN { printf "Resident memory, idle on the start screen: %.1f MiB (goal: at most 80 MiB)\n", kib / 1024 }'
echo "   of which: $idle_split"
awk -v kib="$software_kib" 'BEGIN { printf "   with the software scene graph: %.1f MiB\n", kib / 1024 }'
awk -v kib="$session_kib" 'BEGIN { printf "Resident memory, connected with traffic:   %.1f MiB (goal: at most 80 MiB)\n", kib / 1024 }'
sort -n -k2 "$timing_file" | awk '{ click[NR] = $2 } END { printf "Click to \"Connected\": median %.0f ms of %d\n", click[int((NR + 1) / 2)], NR }'
sort -n -k3 "$timing_file" | awk '{ service[NR] = $3 } END { printf "The service'"'"'s own connect (VPN_CONNECT received to VPN_CONNECTED sent): median %.0f ms\n", service[int((NR + 1) / 2)] }'
awk '{ print $2 / $3 }' "$timing_file" | sort -g | awk '{ ratio[NR] = $1 } END { printf "Ratio click to \"Connected\" / service: median %.2f (goal: at most 1.5)\n", ratio[int((NR + 1) / 2)] }'
