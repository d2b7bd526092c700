#!/bin/sh
# Builds the libraries and writes the distribution archives into
# build/package: one zip per Windows DLL (the DLL, its import library, the
# .def file, the header and a CMake package file, in one folder) and a
# tar.gz of the Linux installation (lib/, include/, lib/cmake/vraxdll).
# tools/package.sh [native] [win32] [win64]   (default: all three)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh"
version=$(sed -n 's/^project(vraxdll VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
targets=${*:-native win32 win64}
out="$root/build/package"
mkdir -p "$out"
for target in $targets; do
  "$root/tools/build.sh" "$target" >/dev/null
  case "$target" in
    native) name="vraxdll-$version-linux-x86_64" ;;
    win32) name="VRAXDLL-$version-win32" ;;
    win64) name="VRAXDLL-$version-win64" ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
  esac
  rm -rf "${out:?}/$name" "$out/$name.zip" "$out/$name.tar.gz"
  cmake --install "$root/build/$target" --prefix "$out/$name" >/dev/null
  if [ "$target" = native ]; then
    (cd "$out" && tar -czf "$name.tar.gz" "$name")
    echo "$out/$name.tar.gz"
  else
    (cd "$out" && zip -qr "$name.zip" "$name")
    echo "$out/$name.zip"
  fi
done
