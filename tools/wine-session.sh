#!/bin/sh
# Sourced by the run scripts: starts one persistent wineserver per prefix and
# warms it up, so that each test under wine takes milliseconds, not seconds.
# wine_start ARCH (win32 or win64); wine_stop ARCH.
vrax_root=$(cd "$(dirname "$0")/.." && pwd)
wine_env() {
  export WINEARCH=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPREFIX="$vrax_root/build/wine/$1"
  mkdir -p "$vrax_root/build/wine"
}
wine_start() {
  ( wine_env "$1"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then wineboot --init >/dev/null 2>&1 || true; fi
    wineserver -p 2>/dev/null || true
    if [ "$1" = win64 ]; then WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 cmd /c exit >/dev/null 2>&1 || true; else wine cmd /c exit >/dev/null 2>&1 || true; fi )
}
wine_stop() { ( wine_env "$1"; wineserver -k 2>/dev/null || true ) }
