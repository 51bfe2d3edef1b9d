#!/usr/bin/env bash
# Drives the real lumatrel window through the main path under a display of its own (scripts/run
# starts it inside xvfb-run within tests/support/demo-stack.sh, as root): first start, sign-in
# with the demo account, connect, connected with traffic, disconnect, sign-out. Each step is
# printed as it happens; each screen is saved as a PNG.
# The window has a fixed size (360x640), so the controls are clicked at their places in it; each
# step waits for what the rest of the system shows (the stand-in's request log, the tunnel device
# in the client namespace, the service's output); short pauses only let transitions finish.
#   drive-demo-window.sh SCREENSHOT_FOLDER
set -euo pipefail
shots="$1"
name="$LUMATREL_DEMO_NAMESPACES" logs="$LUMATREL_DEMO_LOGS" control="$LUMATREL_DEMO_CONTROL"
tray_pid="" program_pid="" stampers=()

finish() {
  set +e
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid"
    wait "$program_pid" 2>/dev/null
  fi
  for stamper in "${stampers[@]}"; do kill "$stamper" 2>/dev/null && wait "$stamper" 2>/dev/null; done
  [ -n "$tray_pid" ] && kill "$tray_pid" 2>/dev/null && wait "$tray_pid" 2>/dev/null
}
trap finish EXIT

step() { printf '   %s %s\n' "$(date +%H:%M:%S)" "$*"; }
fail() {
  printf '   FAILED: %s (program log: %s/lumatrel.log)\n' "$*" "$logs" >&2
  exit 1
}

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

shot_count=0
shot() {
  shot_count=$((shot_count + 1))
  local file
  file="$shots/$(printf '%02d' "$shot_count")-$1.png"
  xwd -silent -id "$window" | xwdtopnm 2> /dev/null | pnmtopng > "$file" 2> /dev/null
  step "screenshot $file"
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
type_text() {
  xdotool type --delay 20 "$1"
}
stand_in_saw() {
  python3 -c 'import json, sys, urllib.request
urllib.request.install_opener(urllib.request.build_opener(urllib.request.ProxyHandler({})))
log = json.load(urllib.request.urlopen(sys.argv[1] + "/log", timeout=5))
sys.exit(0 if any(entry["path"] == sys.argv[2] for entry in log) else 1)' "$control" "$1" 2> /dev/null
}
tunnel_up() { nsenter --net="/run/netns/$name-c" ip -o link show 2> /dev/null | grep -q ': tun'; }
tunnel_down() { ! tunnel_up; }
service_said() { grep -q "$1" "$logs/lumatreld.log"; }
# With LUMATREL_DEMO_MEMORY_FILE set (scripts/bench-app), the program's resident memory at a moment.
note_memory() {
  [ -n "${LUMATREL_DEMO_MEMORY_FILE:-}" ] || return 0
  echo "$1 $(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status")" >> "$LUMATREL_DEMO_MEMORY_FILE"
}
# The home screen's status line is drawn in its own colour (#8BFFE5) only while connected. While
# a tray balloon is up, xwdtopnm writes 16-bit samples: pnmdepth brings them back to 8 bits. The
# answer is the last command's: pnmcut stops reading once it has its rows, and a broken pipe
# before it must not count as a failure.
shows_connected() {
  local -
  set +o pipefail
  xwd -silent -id "$window" 2> /dev/null | xwdtopnm 2> /dev/null | pnmdepth 255 2> /dev/null |
    pnmcut -left 40 -top 336 -width 290 -height 34 2> /dev/null |
    pnmnoraw 2> /dev/null | awk '
      { for (i = 1; i <= NF; i++) value[count++] = $i }
      END {
        for (i = 4; i + 2 < count; i += 3)
          if (value[i] >= 131 && value[i] <= 147 && value[i + 1] >= 247 && value[i + 2] >= 221 && value[i + 2] <= 237) exit 0
        exit 1
      }'
}
# Copies a program's output ($1) as it grows into $2, each line behind the moment it arrived (ns).
stamp_output() {
  python3 -u -c 'import sys, time
source = open(sys.argv[1], "r", errors="replace")
source.seek(0, 2)
with open(sys.argv[2], "w") as target:
    pending = ""
    while True:
        pending += source.readline()
        if pending.endswith("\n"):
            target.write("%d %s" % (time.time_ns(), pending))
            target.flush()
            pending = ""
        elif not pending:
            time.sleep(0.002)' "$1" "$2" &
  stampers+=($!)
}
# Whether the service's output since line $1 holds the text $2.
sent_after() { tail -n +$(($1 + 1)) "$stamped" | grep -q "$2"; }
# With LUMATREL_DEMO_CONNECT_ROUNDS set (scripts/bench-app): that many more connects, each timed
# from the click to "Connected" on the home screen, next to what it waits for: the two requests
# to the account service before a connect (the account check and the connect permission, each
# from the program's "started" to its "succeed" line) and the service's own time from receiving
# "VPN_CONNECT" to sending "VPN_CONNECTED". One line per round into LUMATREL_DEMO_TIMING_FILE:
# round, click to "Connected", service, account check, connect permission (ms).
# LUMATREL_DEMO_PROBE names the window probe that waits for a colour (lumatrel-bench-app).
timed_connects() {
  local rounds=$1 stamped="$logs/lumatreld-stamped.log" program_stamped="$logs/lumatrel-stamped.log"
  local round start end lines program_lines service requests
  stamp_output "$logs/lumatreld.log" "$stamped"
  stamp_output "$logs/lumatrel.log" "$program_stamped"
  wait_for 10 test -e "$stamped" -a -e "$program_stamped" || fail "the programs' output is not followed"
  for round in $(seq "$rounds"); do
    lines=$(wc -l < "$stamped")
    program_lines=$(wc -l < "$program_stamped")
    start=$(date +%s%N)
    click 180 452
    # The moment of the first capture that shows the status line's "Connected" colour.
    end=$("$LUMATREL_DEMO_PROBE" "$window" 40 336 290 34 8BFFE5 8 60000) ||
      fail "round $round: no \"Connected\" within 60 s"
    wait_for 10 sent_after "$lines" 'Send VPN_CONNECTED' ||
      fail "round $round: the service sent no VPN_CONNECTED"
    service=$(tail -n +$((lines + 1)) "$stamped" | awk '
      /VPN_CONNECT\(.*received/ && !received { received = $1 }
      /Send VPN_CONNECTED/ && received && !sent { sent = $1 }
      END { printf "%.1f", (sent - received) / 1e6 }')
    requests=$(tail -n +$((program_lines + 1)) "$program_stamped" | awk '
      function span(name) { return (done[name] && begun[name]) ? (done[name] - begun[name]) / 1e6 : -1 }
      match($0, /Request .[A-Za-z]+. (started|succeed)/) {
        split(substr($0, RSTART, RLENGTH), word, " ")
        name = substr(word[2], 2, length(word[2]) - 2)
        if (word[3] == "started" && !begun[name]) begun[name] = $1
        if (word[3] == "succeed" && begun[name] && !done[name]) done[name] = $1
      }
      END { printf "%.1f %.1f", span("Account"), span("Connect") }')
    awk -v round="$round" -v click="$((end - start))" -v rest="$service $requests" \
      'BEGIN { printf "%d %.1f %s\n", round, click / 1e6, rest }' >> "$LUMATREL_DEMO_TIMING_FILE"
    step "round $round: click to \"Connected\" $(((end - start) / 1000000)) ms"
    sleep 1 # the tray's balloon comes up with "Connected": a click at that moment may go astray
    click 180 452
    wait_for 30 sent_after "$lines" 'Send VPN_DISCONNECTED' || fail "round $round: the service sent no VPN_DISCONNECTED"
    wait_for 30 tunnel_down || fail "round $round: the tunnel stayed up"
    wait_for 10 eval '! shows_connected' || fail "round $round: the home screen stayed connected"
    sleep 1 # the button's transition back to idle
  done
  for stamper in "${stampers[@]}"; do
    kill "$stamper" 2> /dev/null
    wait "$stamper" 2> /dev/null || true
  done
  stampers=()
}

"$LUMATREL_DEMO_TRAY" > "$logs/tray.log" 2>&1 &
tray_pid=$!
wait_for 10 grep -q READY "$logs/tray.log" || fail "the stand-in system tray did not start"

step "first start: lumatrel"
"$LUMATREL_DEMO_PROGRAM" > "$logs/lumatrel.log" 2>&1 &
program_pid=$!
window=""
# The program's window is the one of the fixed size; the tray icon is a window of the program too.
find_window() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --pid "$program_pid" 2> /dev/null); do
    xdotool getwindowgeometry "$candidate" 2> /dev/null | grep -q 'Geometry: 360x640' && window=$candidate
  done
  [ -n "$window" ]
}
wait_for 30 find_window || fail "the window did not appear"
xdotool windowfocus "$window" 2> /dev/null || true
wait_for 30 stand_in_saw /update || fail "the program never asked the stand-in for its configurations"
sleep 1 # the start screen's fade
shot startup

step "sign-in: $LUMATREL_DEMO_EMAIL"
click 180 530
sleep 1
click 180 245
type_text "$LUMATREL_DEMO_EMAIL"
click 180 299
type_text "$LUMATREL_DEMO_PASSWORD"
sleep 0.5
shot login
click 180 368
wait_for 30 stand_in_saw /login || fail "the stand-in received no sign-in"
sleep 2
shot notification
click 262 353
sleep 1
shot home

step "choose the configuration demo-1"
click 180 290
sleep 1
shot configurations
click 180 145
sleep 1
shot chosen

step "connect"
click 180 452
wait_for 60 tunnel_up || fail "the tunnel did not come up"
step "connected: pinging $LUMATREL_DEMO_SERVER through the tunnel"
nsenter --net="/run/netns/$name-c" ping -q -c 10 -i 0.3 -W 2 "$LUMATREL_DEMO_SERVER" > /dev/null || fail "no answer through the tunnel"
sleep 6 # the service reports traffic every 5 seconds
shot connected
note_memory connected

step "disconnect"
click 180 452
wait_for 30 tunnel_down || fail "the tunnel stayed up"
sleep 1
shot disconnected

if [ -n "${LUMATREL_DEMO_CONNECT_ROUNDS:-}" ]; then
  step "timed connects: $LUMATREL_DEMO_CONNECT_ROUNDS rounds"
  timed_connects "$LUMATREL_DEMO_CONNECT_ROUNDS"
fi

step "sign-out"
click 24 22
sleep 1
shot account
click 180 520
wait_for 30 service_said "VPN_LOGOUT received" || fail "the service heard of no sign-out"
sleep 1
shot signed-out

step "end the program"
kill -TERM "$program_pid"
wait "$program_pid" || true
program_pid=""
step "done"
