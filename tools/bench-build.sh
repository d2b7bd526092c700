# Sourced by tools/run-bench.sh and tools/run-callgrind.sh, with $root the
# repository's root: installs what the benchmarks need and builds only the
# native library and the benchmark programs (build/bench), without the
# tests.  The build's output goes to build/logs/bench-build.log, shown only
# when the build fails.
"$root/tools/install-deps.sh" bench
log="$root/build/logs/bench-build.log"
mkdir -p "$root/build/logs"
if ! "$root/tools/build.sh" bench >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
