#!/usr/bin/env bash
# Runs the pipeline's soak program against the demo system (scripts/soak starts it inside
# tests/support/demo-stack.sh): finds lumatreld in the test server's client namespace and hands
# its process to the program, which samples it between batches.
#   soak-pipeline.sh PROGRAM CYCLES BATCH
set -euo pipefail
program="$1" cycles="$2" batch="$3"

service_pid=""
for pid in $(ip netns pids "$LUMATREL_DEMO_NAMESPACES-c"); do
  [ "$(cat "/proc/$pid/comm" 2> /dev/null)" = lumatreld ] && service_pid=$pid
done
[ -n "$service_pid" ] || { echo "lumatreld is not running in $LUMATREL_DEMO_NAMESPACES-c" >&2; exit 1; }

echo "== $cycles connect and disconnect cycles through the pipeline (lumatreld is process $service_pid)"
# The program's log (its standard output) stays with the demo's logs; the figures come on standard error.
"$program" "$service_pid" "$LUMATREL_DEMO_EMAIL" "$LUMATREL_DEMO_PASSWORD" "$cycles" "$batch" > "$LUMATREL_DEMO_LOGS/soak-pipeline.log"
