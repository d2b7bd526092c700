#!/bin/sh
# The main job: builds the native library and the 32-bit DLL, then runs the
# example host through both, which print the same deviates for a seed.
# tools/run-main.sh [SEED [COUNT]]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
. "$root/tools/wine-session.sh"
"$root/tools/build.sh" native win32 >/dev/null
echo "== native library (libvraxdll.so)"
"$root/build/native/bin/first_deviates" "$@"
echo "== 32-bit DLL under wine (VRAXDLL.dll)"
wine_start win32
trap 'wine_stop win32' EXIT
"$root/tools/wine-run.sh" "$root/build/win32/bin/first_deviates.exe" "$@" | tr -d '\r'
