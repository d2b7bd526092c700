#!/bin/sh
# Runs every test: installs what is missing, builds the native library, a
# sanitizer build, a ThreadSanitizer build, the fuzz targets, both Windows
# DLLs and the benchmark programs (built, so that they keep compiling, but not
# run), runs the native tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threads test under ThreadSanitizer, each
# fuzz target for a bounded time (VRAX_FUZZ_SECONDS, default 45), the
# cross-built tests of the 32-bit and 64-bit DLLs under wine, and the Python
# package's tests, installed into a virtual environment (tools/test-python.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# VRAX_JOBS: parallel compile and test jobs (default: one per processor).
jobs=${VRAX_JOBS:-$(nproc 2>/dev/null || echo 2)}
export VRAX_JOBS="$jobs"
"$root/tools/install-deps.sh" test

"$root/tools/build.sh" native sanitize tsan fuzz win32 win64 bench

run_ctest() {
  echo "== $1"
  (cd "$root/build/$2" && ctest -j "$jobs" --output-on-failure </dev/null)
}

run_ctest "native tests" native
run_ctest "native tests under ASan and UBSan" sanitize
echo "== threads under ThreadSanitizer"
(cd "$root/build/tsan" && ctest -R '^threads\.' --output-on-failure </dev/null)
echo "== fuzz targets"
"$root/tools/fuzz.sh" "${VRAX_FUZZ_SECONDS:-45}"

echo "== Python package (installed into build/python-venv)"
"$root/tools/test-python.sh"

"$root/tools/wine.sh" start win32
"$root/tools/wine.sh" start win64
trap '"$root/tools/wine.sh" stop win32; "$root/tools/wine.sh" stop win64' EXIT
run_ctest "32-bit DLL tests under wine" win32
run_ctest "64-bit DLL tests under wine64" win64
echo "all tests passed"
