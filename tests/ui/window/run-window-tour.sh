#!/usr/bin/env bash
# Runs the window tour under its own Xvfb display with the stand-in system tray, then checks that
# the tray got the program's dock request; with --no-tray, runs the tray-less check without it.
#   run-window-tour.sh TOUR TRAY OUTPUT [--no-tray]
set -euo pipefail
tour="$1" tray="$2" output="$3" mode="${4:-}"
# The window, the tray probe and the tray all live on the Xvfb display; an inherited offscreen
# platform (scripts/test exports one for the other tests) would hide the tray from the probe.
unset QT_QPA_PLATFORM
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "$mode" = "--no-tray" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$tour" --out "$output" --no-tray
fi

cat >"$work/session" <<SESSION
#!/usr/bin/env bash
"$tray" >"$work/tray.log" &
tray_pid=\$!
for _ in \$(seq 100); do grep -q READY "$work/tray.log" && break; sleep 0.05; done
status=0
"$tour" --out "$output" || status=\$?
kill "\$tray_pid"
exit \$status
SESSION
chmod +x "$work/session"
status=0
xvfb-run -a -s "-screen 0 1280x800x24" "$work/session" || status=$?
if ! grep -q '^DOCK ' "$work/tray.log"; then
  echo "the stand-in tray received no dock request" >&2
  status=1
fi
exit $status
