#!/bin/sh
# The project's wine set-up, in one place: one prefix per architecture under
# ${VRAX_WINEPREFIX_ROOT:-build/wine}, and a persistent wineserver for it so
# that each run takes milliseconds instead of seconds.
#   tools/wine.sh start ARCH                  create the prefix if needed, start and warm up its server
#   tools/wine.sh stop ARCH                   stop that server
#   tools/wine.sh run [--win64] PROGRAM ARGS  run a cross-built program (the tests' emulator)
# ARCH is win32 or win64.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

wine_env() {
  export WINEARCH="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX="${VRAX_WINEPREFIX_ROOT:-$root/build/wine}/$1"
  mkdir -p "$(dirname "$WINEPREFIX")"
  if [ "$1" = win64 ]; then
    export WINELOADER=/usr/lib/wine/wine64
    wine=/usr/lib/wine/wine64
  else
    unset WINELOADER
    wine=wine
  fi
}

case "${1:-}" in
  start)
    wine_env "$2"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then wineboot --init >/dev/null 2>&1 || true; fi
    wineserver -p 2>/dev/null || true
    "$wine" cmd /c exit >/dev/null 2>&1 || true
    ;;
  stop)
    wine_env "$2"
    wineserver -k 2>/dev/null || true
    ;;
  run)
    shift
    arch=win32
    if [ "${1:-}" = --win64 ]; then arch=win64; shift; fi
    wine_env "$arch"
    exec "$wine" "$@"
    ;;
  *)
    echo "usage: tools/wine.sh start|stop ARCH, or tools/wine.sh run [--win64] PROGRAM [ARGS...]" >&2
    exit 2
    ;;
esac
