#!/bin/sh
# tools/run-callgrind.sh [NAME...]: builds the native library and
# vrax_workload, runs each fixed workload (all of them when no name is
# given; bin/vrax_workload --list shows them) under callgrind, counting only
# the workload itself, and prints the instructions executed per call.  The
# counts do not depend on the load of the machine, so they show the effect
# of a change where the times are too noisy to.  The empty_call workload
# is the cost of the loop and call around each workload.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/bench-build.sh"
bin="$root/build/bench/bin/vrax_workload"
out="$root/build/bench/callgrind"
mkdir -p "$out"
if [ $# -eq 0 ]; then set -- $("$bin" --list | cut -d' ' -f1); fi
printf '%-28s %8s %14s %14s\n' workload calls Ir "Ir per call"
for name in "$@"; do
  calls=$("$bin" --list | awk -v n="$name" '$1 == n { print $2 }')
  [ -n "$calls" ] || { echo "no workload $name" >&2; exit 2; }
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect=run_workload \
    --callgrind-out-file="$out/$name.out" "$bin" "$name" >/dev/null 2>"$out/$name.log"
  ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$name.out")
  awk -v n="$name" -v c="$calls" -v ir="$ir" 'BEGIN { printf "%-28s %8d %14d %14.1f\n", n, c, ir, ir / c }'
done
