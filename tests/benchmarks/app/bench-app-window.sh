#!/usr/bin/env bash
# Measures lumatrel under a display of its own (scripts/bench-app starts it inside xvfb-run within
# tests/support/demo-stack.sh --free-ports) against the floor, a bare Qt Quick window on the same
# Qt, fonts, display and OpenGL stack (lumatrel-bench-app-floor):
# - the cold start to the first frame of the window and the resident memory idle 5 s later, the
#   floor and lumatrel started in turn, RUNS times each, and once more under the software scene
#   graph, to show what Mesa's software OpenGL under Xvfb takes;
# - the resident memory in a session (signed in and connected, through
#   tests/support/drive-demo-window.sh);
# - the time from the click on connect to "Connected" on the home screen, a few rounds, beside
#   what it waits for: the account check and the connect permission at the account service, and
#   the service's own connect.
# Prints the figures, lumatrel's beside the floor's as ratios, and the machine's load. With
# LUMATREL_BENCH_BASELINE naming another build's lumatrel_test_instance (an older version, say),
# that program's starts join the turns too, so that a change is measured before and after at the
# same moments of the machine.
#   bench-app-window.sh RUNS CONNECT_ROUNDS PROBE FLOOR
#   (PROBE: lumatrel-bench-app, the window probe; FLOOR: lumatrel-bench-app-floor)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-10}"
connect_rounds="${2:-5}"
export LUMATREL_DEMO_PROBE="$3"
floor="$4"
baseline="${LUMATREL_BENCH_BASELINE:-}"
logs="$LUMATREL_DEMO_LOGS"
tray_pid=""
program_pid=""
finish() {
  set +e
  [ -n "$program_pid" ] && kill -TERM "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null && wait "$tray_pid" 2>/dev/null
}
trap finish EXIT

load_average() { awk '{ print $1 }' /proc/loadavg; }
load_at_start=$(load_average)
echo "== Machine: $(nproc) processors, load average over the last minute $load_at_start"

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

# Starts PROGRAM once (with the environment given) and times its start to the first frame into
# "elapsed" (ms); with MEMORY "yes", also notes its resident memory once it has been idle 5 s into
# "kib" and "split". Output goes to LOG.
#   start_once PROGRAM LOG MEMORY [NAME=VALUE...]
start_once() {
  local program=$1 log=$2 memory=$3 start deadline drawn
  shift 3
  start=$(date +%s%N)
  env "$@" "$program" > "$log" 2>&1 &
  program_pid=$!
  deadline=$((SECONDS + 30))
  until find_program_window; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "no window within 30 s (log: $log)" >&2; exit 1; }
    kill -0 "$program_pid" 2>/dev/null || { echo "$program ended before its window (log: $log)" >&2; exit 1; }
    sleep 0.005
  done
  # The first frame: the top row carries the start screen's colour instead of the blank (black)
  # surface X shows before Qt has drawn.
  drawn=$("$LUMATREL_DEMO_PROBE" "$window" 180 56 1 1 nonblack 0 30000) ||
    { echo "no first frame within 30 s (log: $log)" >&2; exit 1; }
  elapsed=$(((drawn - start) / 1000000))
  kib="" split=""
  if [ "$memory" = yes ]; then
    sleep 5
    kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status")
    split=$(memory_by_mapping "$program_pid")
  fi
  kill -TERM "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
whole() { awk -v value="$1" 'BEGIN { printf "%.0f", value }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v kib="$1" 'BEGIN { printf "%.1f", kib / 1024 }'; }

# Starts the floor and lumatrel in turn, RUNS times each, so that both meet the same moments of
# the machine; sets the medians of their start times and of their idle memory (when MEMORY is
# "yes" in every run, when "last" in the last run only), and the last runs' memory splits.
#   compare_starts LABEL MEMORY [NAME=VALUE...]
compare_starts() {
  local label=$1 memory=$2 run measure
  shift 2
  local floor_times=() program_times=() baseline_times=() floor_kibs=() program_kibs=() baseline_kibs=()
  echo "== Cold start to the first frame and idle memory, $runs runs each in turn ($label)"
  for run in $(seq "$runs"); do
    measure=no
    if [ "$memory" = yes ] || { [ "$memory" = last ] && [ "$run" -eq "$runs" ]; }; then
      measure=yes
    fi
    start_once "$floor" "$logs/bench-floor-$label-$run.log" "$measure" "$@"
    floor_times+=("$elapsed")
    [ -n "$kib" ] && floor_kibs+=("$kib") && floor_split=$split
    printf '   run %2d: floor %5d ms' "$run" "$elapsed"
    if [ -n "$baseline" ]; then
      start_once "$baseline" "$logs/bench-baseline-$label-$run.log" "$measure" "$@"
      baseline_times+=("$elapsed")
      [ -n "$kib" ] && baseline_kibs+=("$kib")
      printf ', baseline %5d ms' "$elapsed"
    fi
    start_once "$LUMATREL_DEMO_PROGRAM" "$logs/bench-lumatrel-$label-$run.log" "$measure" "$@"
    program_times+=("$elapsed")
    [ -n "$kib" ] && program_kibs+=("$kib") && program_split=$split
    printf ', lumatrel %5d ms' "$elapsed"
    if [ "$measure" = yes ]; then
      printf '; idle floor %s MiB' "$(mib "${floor_kibs[-1]}")"
      [ -n "$baseline" ] && printf ', baseline %s MiB' "$(mib "${baseline_kibs[-1]}")"
      printf ', lumatrel %s MiB' "$(mib "${program_kibs[-1]}")"
    fi
    printf '\n'
  done
  floor_start=$(median "${floor_times[@]}") program_start=$(median "${program_times[@]}")
  floor_kib=$(median "${floor_kibs[@]}") program_kib=$(median "${program_kibs[@]}")
  if [ -n "$baseline" ]; then
    baseline_start=$(median "${baseline_times[@]}") baseline_kib=$(median "${baseline_kibs[@]}")
  fi
}

# Where the start goes: the program's libraries loaded, up to main and back ("--noop" returns at once).
start=$(date +%s%N)
"$LUMATREL_DEMO_PROGRAM" --noop
noop_ms=$((($(date +%s%N) - start) / 1000000))
compare_starts default yes
default_floor_start=$floor_start default_program_start=$program_start
default_floor_kib=$floor_kib default_program_kib=$program_kib
default_floor_split=$floor_split default_program_split=$program_split
if [ -n "$baseline" ]; then
  default_baseline_start=$baseline_start default_baseline_kib=$baseline_kib
fi
# The software scene graph draws without OpenGL (and so without the interface's shader effects):
# the part of the start and of the memory that Mesa's software OpenGL takes under Xvfb.
compare_starts software last QT_QUICK_BACKEND=software
software_floor_start=$floor_start software_program_start=$program_start
software_floor_kib=$floor_kib software_program_kib=$program_kib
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
# Each round: the click to "Connected", the service's own connect, the account check and the
# connect permission; what none of them covers is left to the program.
echo "   round  click to Connected  account check  connect permission  service's connect  left to the program"
awk '{ printf "   %5d  %15.0f ms  %10.0f ms  %15.0f ms  %14.0f ms  %16.0f ms\n", $1, $2, $4, $5, $3, $2 - $3 - $4 - $5 }' "$timing_file"
# The median over the rounds of an awk expression of the timing file's columns.
column_median() {
  local expression=$1
  median $(awk "{ print $expression }" "$timing_file")
}
click_median=$(column_median '$2')
service_median=$(column_median '$3')
account_median=$(column_median '$4')
permission_median=$(column_median '$5')
left_median=$(column_median '$2 - $3 - $4 - $5')
ratio_median=$(column_median '$2 / $3')

load_at_end=$(load_average)
echo
echo "== Figures (medians; each ratio is lumatrel's figure over the floor's, measured in the same run)"
echo "Machine: $(nproc) processors; load average over the last minute $load_at_start at the start, $load_at_end at the end"
echo "Cold start to the first frame: lumatrel $(whole "$default_program_start") ms, floor $(whole "$default_floor_start") ms," \
  "ratio $(ratio "$default_program_start" "$default_floor_start") (goal: at most 1.4)"
echo "   of which: loading lumatrel up to main and back $noop_ms ms; under the software scene graph (no OpenGL, no shader" \
  "effects) lumatrel $(whole "$software_program_start") ms, floor $(whole "$software_floor_start") ms," \
  "ratio $(ratio "$software_program_start" "$software_floor_start")"
echo "Resident memory, idle on the start screen: lumatrel $(mib "$default_program_kib") MiB, floor $(mib "$default_floor_kib") MiB," \
  "ratio $(ratio "$default_program_kib" "$default_floor_kib") (goal: at most 1.3)"
echo "   lumatrel: $default_program_split"
echo "   floor:    $default_floor_split"
echo "   under the software scene graph: lumatrel $(mib "$software_program_kib") MiB, floor $(mib "$software_floor_kib") MiB"
if [ -n "$baseline" ]; then
  echo "Baseline $baseline: cold start $(whole "$default_baseline_start") ms, ratio $(ratio "$default_baseline_start" "$default_floor_start");" \
    "idle memory $(mib "$default_baseline_kib") MiB, ratio $(ratio "$default_baseline_kib" "$default_floor_kib")"
  echo "   lumatrel against the baseline: start $(ratio "$default_program_start" "$default_baseline_start")," \
    "idle memory $(awk -v a="$default_program_kib" -v b="$default_baseline_kib" 'BEGIN { printf "%+.1f", (a - b) / 1024 }') MiB"
fi
echo "Resident memory, connected with traffic: lumatrel $(mib "$session_kib") MiB," \
  "ratio to the floor idle $(ratio "$session_kib" "$default_floor_kib") (goal: at most 1.3)"
printf 'Click to "Connected": %.0f ms of %d rounds; it waits for the account check %.0f ms, the connect permission %.0f ms' \
  "$click_median" "$(wc -l < "$timing_file")" "$account_median" "$permission_median"
printf ' and the service'"'"'s own connect (VPN_CONNECT received to VPN_CONNECTED sent) %.0f ms; left to the program %.0f ms\n' \
  "$service_median" "$left_median"
printf 'Ratio click to "Connected" / service: %.2f (goal: at most 1.5)\n' "$ratio_median"
