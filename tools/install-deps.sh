#!/bin/sh
# Installs what the builds and tests need on a Debian machine, once: the
# native toolchain and test libraries, the mingw-w64 cross compilers, wine,
# and the tools used by the table generator, benchmarks and binding tests.
set -eu
packages="cmake make g++ googletest libgtest-dev libbenchmark-dev libgsl-dev libboost-dev
  python3 python3-mpmath python3-numpy
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64
  clang libclang-rt-14-dev valgrind zip"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
case "$missing" in *:i386*) $sudo dpkg --add-architecture i386 ;; esac
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
