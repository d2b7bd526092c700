#!/bin/sh
# Runs a cross-built Windows program under wine with the project's own
# prefix: wine-run.sh [--win64] PROGRAM [ARGS...]
# The prefix lives in the build folder; a persistent wineserver (started by
# the test script) keeps each run fast.
here=$(cd "$(dirname "$0")/.." && pwd)
arch=win32
if [ "$1" = "--win64" ]; then arch=win64; shift; fi
export WINEARCH=$arch
export WINEPREFIX="${VRAX_WINEPREFIX_ROOT:-$here/build/wine}/$arch"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"
if [ "$arch" = win64 ]; then export WINELOADER=/usr/lib/wine/wine64; exec /usr/lib/wine/wine64 "$@"; fi
exec wine "$@"
