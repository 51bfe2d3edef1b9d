#!/usr/bin/env bash
# Starts a built lumatreld in the foreground the one way the demo, the benchmarks and the
# end-to-end tests do: inside a network namespace, with its own socket suffix (so an installed
# service is never met), and in a private mount namespace with an empty /var/log and /run (tmpfs),
# so it never writes the machine's logs or runtime folders.
#
#   start-lumatreld.sh <network-namespace> <lumatreld> <socket-suffix> [<run-folder>]
#
# <run-folder>, when given, is bound as the service's /run instead of a fresh tmpfs, so a caller can
# look into it. Each program replaces itself with the next (exec), so the process started is the
# service itself: its pid, signals and exit code are the service's. Needs root.
set -euo pipefail
if [ $# -lt 3 ] || [ $# -gt 4 ]; then
  echo "usage: $0 <network-namespace> <lumatreld> <socket-suffix> [<run-folder>]" >&2
  exit 2
fi
namespace="$1"
program="$2"
suffix="$3"
run_folder="${4:-}"

# The folder and the program reach the inner shell as arguments, never as code.
if [ -n "$run_folder" ]; then
  exec nsenter --net="/run/netns/$namespace" unshare --mount --propagation private /bin/sh -c \
    'mount -t tmpfs lumatrel-logs /var/log && mount --bind "$0" /run && exec "$@"' \
    "$run_folder" "$program" "--socket-suffix=$suffix"
fi
exec nsenter --net="/run/netns/$namespace" unshare --mount --propagation private /bin/sh -c \
  'mount -t tmpfs lumatrel-logs /var/log && mount -t tmpfs lumatrel-run /run && exec "$0" "$@"' \
  "$program" "--socket-suffix=$suffix"
