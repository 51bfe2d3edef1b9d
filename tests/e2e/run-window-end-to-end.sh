#!/usr/bin/env bash
# Runs the window's end-to-end test on an Xvfb display of its own with the stand-in system tray.
# Exits 77 (a skip for CTest) when not root or when a program the test needs is missing.
#   run-window-end-to-end.sh TEST_PROGRAM TRAY [GTEST_ARGUMENT...]
set -euo pipefail
program="$1" tray="$2"
shift 2

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root (network namespaces, a tunnel device)"
for tool in xvfb-run ip openvpn python3 ping unshare; do
  command -v "$tool" > /dev/null 2>&1 || skip "$tool is not installed"
done
[ -x "$tray" ] || skip "the stand-in system tray was not built"

# The window, its tray probe and the tray share the Xvfb display; an inherited offscreen platform
# (scripts/test exports one for the other tests) would hide the tray from the probe.
unset QT_QPA_PLATFORM QT_QUICK_BACKEND
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
work="$(mktemp -d /tmp/lumatrel-window-e2e-XXXXXX)"
trap 'rm -rf "$work"' EXIT

cat > "$work/session" << 'SESSION'
#!/usr/bin/env bash
work="$1" tray="$2" program="$3"
shift 3
"$tray" > "$work/tray.log" 2>&1 &
tray_pid=$!
for _ in $(seq 200); do
  grep -q READY "$work/tray.log" && break
  sleep 0.05
done
status=0
"$program" "$@" || status=$?
kill "$tray_pid" 2> /dev/null
wait "$tray_pid" 2> /dev/null
exit "$status"
SESSION
chmod +x "$work/session"
status=0
xvfb-run -a -s "-screen 0 1280x800x24" "$work/session" "$work" "$tray" "$program" "$@" || status=$?
exit "$status"
