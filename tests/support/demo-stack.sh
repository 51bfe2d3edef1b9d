#!/usr/bin/env bash
# Starts the system around the demo build's lumatrel, runs a command next to it, and removes
# everything at the end, whatever happened (root):
#   demo-stack.sh [--free-ports] DEMO_BUILD_DIR COMMAND [ARGUMENT...]
# It starts the OpenVPN test server in two network namespaces, the stand-in account service on
# the loopback ports the demo build names (its one configuration's profile points at the test
# server), and lumatreld in the test server's client namespace with a private /var/log and /run
# (tests/support/start-lumatreld.sh). COMMAND
# runs with the program's own HOME, XDG and temporary folders and with LUMATREL_DEMO_* variables
# naming the program, the stand-in tray, the namespaces' prefix, the server's tunnel address, the
# stand-in's control address, the demo account and the log folder. The exit code is COMMAND's.
# With --free-ports (the benchmarks) nothing is fixed, so that two stacks can share a machine: the
# stand-in takes ports the system chooses, the service a socket of this stack's own, and the
# program is the build's lumatrel_test_instance (lumatrel's own entry, told these addresses and a
# log folder through the environment).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
free_ports=""
if [ "${1:-}" = "--free-ports" ]; then
  free_ports=1
  shift
fi
demo_dir="$1"
shift

# What the demo build was configured with (see scripts/run); port 0 lets the system choose.
if [ -n "$free_ports" ]; then
  api_port=0 service_port=0 control_port=0 socket_suffix="-stack$$"
else
  api_port=47810 service_port=47811 control_port=47812 socket_suffix=""
fi
readonly api_port service_port control_port socket_suffix
readonly socket="/tmp/com.lumatrel.lumatreld-demo$socket_suffix"

testbed="$top/tests/support/openvpn-testbed.sh"
name="demo$$"
folder="$(mktemp -d /tmp/lumatrel-demo-XXXXXX)"
work="$folder/work"
home="$folder/home"
logs="$(mktemp -d /tmp/lumatrel-demo-logs-XXXXXX)"
mkdir -p "$work"
standin_pid="" service_pid="" testbed_up=""

cleanup() {
  set +e
  # The command's own children (the program, Xvfb) end with it; the service stops its session.
  if [ -n "$service_pid" ] && kill -0 "$service_pid" 2>/dev/null; then
    kill -TERM "$service_pid"
    wait "$service_pid"
    echo "lumatreld ended with exit code $?"
  fi
  if [ -n "$standin_pid" ] && kill -0 "$standin_pid" 2>/dev/null; then
    kill -TERM "$standin_pid"
    wait "$standin_pid" 2>/dev/null
  fi
  [ -n "$testbed_up" ] && "$testbed" down "$name" "$work" > /dev/null 2>&1
  rm -rf "$folder"
  rm -f "$socket"
  local left=""
  ip netns list 2>/dev/null | grep -q "^$name-" && left+=" namespaces"
  [ -e "$socket" ] && left+=" socket"
  [ -e "$folder" ] && left+=" settings"
  pgrep -f "$work" > /dev/null 2>&1 && left+=" processes"
  if [ -n "$left" ]; then
    echo "Left behind:$left" >&2
  else
    echo "== Cleaned up: test server, namespaces, service, stand-in, socket and the demo's settings are gone. Logs: $logs"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "== Starting the OpenVPN test server (namespaces $name-s and $name-c)"
testbed_up=1
"$testbed" up "$name" "$work"
"$testbed" profile "$work" udp > "$work/profile.ovpn"

echo "== Starting the stand-in account service"
python3 "$top/tests/support/standin-account-service.py" --api-port "$api_port" --service-port "$service_port" \
  --control-port "$control_port" --openvpn-profile "$work/profile.ovpn" > "$logs/standin.log" 2>&1 &
standin_pid=$!
for _ in $(seq 1 100); do
  grep -q '"api"' "$logs/standin.log" 2>/dev/null && break
  kill -0 "$standin_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '"api"' "$logs/standin.log"; then
  echo "The stand-in account service did not start (its own words follow):" >&2
  cat "$logs/standin.log" >&2
  exit 1
fi
# Its first line names the addresses it listens on.
standin_base() { python3 -c 'import json, sys; print(json.loads(sys.stdin.readline())[sys.argv[1]])' "$1" < "$logs/standin.log"; }
api_base="$(standin_base api)" service_base="$(standin_base service)" control_base="$(standin_base control)"
echo "   account service $api_base, second host $service_base, control $control_base"

echo "== Starting lumatreld in the client namespace (socket $socket)"
# The demo build's socket already ends in "-demo": only a stack of free ports adds its own suffix.
"$top/tests/support/start-lumatreld.sh" "$name-c" "$demo_dir/daemon/lumatreld" "$socket_suffix" > "$logs/lumatreld.log" 2>&1 &
service_pid=$!
for _ in $(seq 1 100); do
  [ -S "$socket" ] && break
  sleep 0.1
done
if [ ! -S "$socket" ]; then
  echo "lumatreld did not start listening; its output:" >&2
  cat "$logs/lumatreld.log" >&2
  exit 1
fi

# The program's own folders: nothing of the demo reaches the user's settings or temporary folder.
# Its runtime folder holds the lock of its single-instance guard, so another lumatrel of the same
# user does not count as this one's first instance.
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime" "$home/tmp" "$home/logs"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime" TMPDIR="$home/tmp"
if [ -n "$free_ports" ]; then
  export LUMATREL_DEMO_PROGRAM="$demo_dir/tests/client/app/lumatrel_test_instance"
  export LUMATREL_TEST_API_BASE="$api_base" LUMATREL_TEST_SERVICE_BASE="$service_base"
  export LUMATREL_TEST_SERVICE_NAME="$socket_suffix" LUMATREL_TEST_LOG_FOLDER="$home/logs"
else
  export LUMATREL_DEMO_PROGRAM="$demo_dir/client/app/lumatrel"
fi
export LUMATREL_DEMO_TRAY="$demo_dir/tests/ui/tray/lumatrel_fake_tray"
export LUMATREL_DEMO_NAMESPACES="$name" LUMATREL_DEMO_LOGS="$logs"
export LUMATREL_DEMO_SERVER="$("$testbed" server-address udp)"
export LUMATREL_DEMO_CONTROL="$control_base"
export LUMATREL_DEMO_EMAIL="demo@lumatrel.test" LUMATREL_DEMO_PASSWORD="demo-pass 1"
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY
status=0
"$@" || status=$?
exit "$status"
