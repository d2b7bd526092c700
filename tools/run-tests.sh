#!/bin/sh
# Runs every test: installs what is missing, builds the native library, a
# sanitizer build, the fuzz targets and both Windows DLLs, runs the native
# tests, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# each fuzz target for a bounded time (VRAX_FUZZ_SECONDS, default 45), the
# cross-built tests of the 32-bit and 64-bit DLLs under wine, and the Python
# package's tests, installed into a virtual environment (tools/test-python.sh).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$root/tools/install-deps.sh"
. "$root/tools/wine-session.sh"

"$root/tools/build.sh" native sanitize fuzz win32 win64

run_ctest() {
  echo "== $1"
  (cd "$root/build/$2" && ctest -j "$jobs" --output-on-failure </dev/null)
}

run_ctest "native tests" native
run_ctest "native tests under ASan and UBSan" sanitize
echo "== fuzz targets"
"$root/tools/fuzz.sh" "${VRAX_FUZZ_SECONDS:-45}"

echo "== Python package (installed into build/python-venv)"
"$root/tools/test-python.sh"

wine_start win32
wine_start win64
trap 'wine_stop win32; wine_stop win64' EXIT
run_ctest "32-bit DLL tests under wine" win32
run_ctest "64-bit DLL tests under wine64" win64
echo "all tests passed"
