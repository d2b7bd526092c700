#!/bin/sh
# Builds the libraries without their tests (build/dist, tools/build.sh
# --no-tests) and writes the distribution archives into build/package: one
# zip per Windows DLL (the DLL, its import library, the .def file, the
# header, the VBA module VRAXDLL.bas, a CMake package file, README.md,
# reference.md and CHANGELOG.md, in one folder) and a tar.gz of the Linux
# installation (lib/ with the pkg-config and CMake package files, include/,
# share/doc/vraxdll/ with the same three documents).
# tools/package.sh [native] [win32] [win64]   (default: all three)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" package
version=$(sed -n 's/^project(vraxdll VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
targets=${*:-native win32 win64}
out="$root/build/package"
log="$root/build/logs/package-build.log"
mkdir -p "$out" "$(dirname "$log")"
: >"$log"
for target in $targets; do
  case "$target" in
    native) name="vraxdll-$version-linux-x86_64" ;;
    win32) name="VRAXDLL-$version-win32" ;;
    win64) name="VRAXDLL-$version-win64" ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
  esac
  # The build's own output goes to a log, shown only when the build fails.
  if ! "$root/tools/build.sh" --no-tests "$target" >>"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
  rm -rf "${out:?}/$name" "$out/$name.zip" "$out/$name.tar.gz"
  cmake --install "$root/build/dist/$target" --prefix "$out/$name" >/dev/null
  if [ "$target" = native ]; then
    (cd "$out" && tar -czf "$name.tar.gz" "$name")
    echo "$out/$name.tar.gz"
  else
    (cd "$out" && zip -qr "$name.zip" "$name")
    echo "$out/$name.zip"
  fi
done
