#!/bin/sh
# tools/run-bench.sh [REPETITIONS] [FILTER]: builds the native library and
# vrax_bench, runs every benchmark (or those matching FILTER) REPETITIONS
# times (default 5) in random order, and prints the side-by-side table of
# every export against its peer, the targets, and the scaling tables.  The
# raw results are kept in build/bench/bench.json.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
repetitions=${1:-5}
filter=${2:-.}
. "$root/tools/bench-build.sh"
out="$root/build/bench/bench.json"
"$root/build/bench/bin/vrax_bench" --benchmark_filter="$filter" \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true --benchmark_min_time="${VRAX_BENCH_MIN_TIME:-0.1}" \
  --benchmark_out="$out" --benchmark_out_format=json >"$root/build/bench/bench.log" 2>&1
echo "$(nproc) processors, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$root/bench/report.py" "$out"
