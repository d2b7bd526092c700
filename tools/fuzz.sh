#!/bin/sh
# tools/fuzz.sh [SECONDS]: runs every fuzz target of build/fuzz (tools/build.sh
# fuzz) for SECONDS (default 45) from its seed corpus fuzz/corpus/<name>, all
# targets at once.  New inputs go to build/fuzz/run/<name>, never into the
# committed corpus; a failing input is written to build/fuzz/run/artifacts-<name>/.
# Keep such an input in fuzz/regressions/<name>/ once the fault is mended.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-45}
run="$root/build/fuzz/run"
rm -rf "$run"
mkdir -p "$run"
for target in "$root"/build/fuzz/bin/vrax_fuzz_*; do
  name=${target##*/vrax_fuzz_}
  mkdir -p "$run/$name" "$run/artifacts-$name" "$root/fuzz/corpus/$name"
  (
    if ! "$target" "$run/$name" "$root/fuzz/corpus/$name" -max_total_time="$seconds" -timeout=10 \
         -rss_limit_mb=4096 -artifact_prefix="$run/artifacts-$name/" -print_final_stats=1 \
         >"$run/$name.log" 2>&1; then
      echo "$name" >>"$run/failed"
    fi
  ) &
done
wait
for log in "$run"/*.log; do
  name=$(basename "$log" .log)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "fuzz $name: ${runs:-?} inputs in ${seconds}s"
done
if [ -s "$run/failed" ]; then
  for name in $(cat "$run/failed"); do
    echo "== fuzz target $name failed:"
    tail -n 60 "$run/$name.log"
    ls "$run/artifacts-$name"
  done
  exit 1
fi
