#!/usr/bin/env bash
# Starts a built lumatreld in the foreground the one way the demo, the benchmarks and the
# end-to-end tests do: inside a network namespace, with its own socket suffix (so an installed
# service is never met), and in a private mount namespace with an empty /var/log and /run (tmpfs),
# so it never writes the machine's logs or runtime folders.
#
#   start-lumatreld.sh <network-namespace> <lumatreld> <socket-suffix> [<run-folder> [<log-folder>]]
#
# <run-folder>, when given and not empty, is bound as the service's /run instead of a fresh tmpfs,
# so a caller can look into it; <log-folder> likewise as its /var/log (a benchmark that wants the
# log on a disk, as an installed service has it). Each program replaces itself with the next
# (exec), so the process started is the service itself: its pid, signals and exit code are the
# service's. Needs root.
set -euo pipefail
if [ $# -lt 3 ] || [ $# -gt 5 ]; then
  echo "usage: $0 <network-namespace> <lumatreld> <socket-suffix> [<run-folder> [<log-folder>]]" >&2
  exit 2
fi
namespace="$1"
program="$2"
suffix="$3"
run_folder="${4:-}"
log_folder="${5:-}"

# The folders and the program reach the inner shell as arguments, never as code: $0 the run folder,
# $1 the log folder, each empty for a fresh tmpfs.
exec nsenter --net="/run/netns/$namespace" unshare --mount --propagation private /bin/sh -c \
  'if [ -n "$1" ]; then mount --bind "$1" /var/log; else mount -t tmpfs lumatrel-logs /var/log; fi &&
   if [ -n "$0" ]; then mount --bind "$0" /run; else mount -t tmpfs lumatrel-run /run; fi &&
   shift && exec "$@"' \
  "$run_folder" "$log_folder" "$program" "--socket-suffix=$suffix"
