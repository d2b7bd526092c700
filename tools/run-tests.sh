#!/bin/sh
# Runs every test: installs what is missing, builds the native library and
# the Windows DLL, runs the native tests and the same tests under wine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$root/tools/install-deps.sh"
. "$root/tools/wine-session.sh"

"$root/tools/build.sh" native win32

echo "== native tests"
(cd "$root/build/native" && ctest -j "$jobs" --output-on-failure </dev/null)

echo "== 32-bit DLL tests under wine"
wine_start win32
trap 'wine_stop win32' EXIT
(cd "$root/build/win32" && ctest -j "$jobs" --output-on-failure </dev/null)
echo "all tests passed"
