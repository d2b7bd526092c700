#!/bin/sh
# tools/install-deps.sh SET...: installs the Debian packages that the named
# sets need and that are missing, as root or through sudo.
#   main     the main job (tools/run-main.sh): the native and 32-bit builds
#            of the library and examples, and wine to run the 32-bit one
#   test     the test command (tools/run-tests.sh): main, and GoogleTest, the
#            64-bit cross compiler and wine64, clang's fuzzer and sanitizer
#            runtimes, pkg-config, Python 3 with the packages of the binding,
#            its tests (mypy for its type check) and the table generator,
#            dieharder for the keyed generator's battery, and the benchmarks'
#            libraries
#            (the test command builds the benchmarks too), and the native
#            and 32-bit Fortran compilers for the Fortran example
#   bench    the benchmarks (tools/run-bench.sh, tools/run-callgrind.sh)
#   package  the archives (tools/package.sh)
# With everything installed it only checks, and prints nothing.  Otherwise
# it prints one line per step; the package manager's own output goes to
# build/logs/install-deps.log, whose end is shown if a step fails.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)

base="cmake make g++"
main="$base g++-mingw-w64-i686 wine wine32:i386"
bench="$base libbenchmark-dev libgsl-dev libboost-dev python3 valgrind"
test="$main googletest libgtest-dev g++-mingw-w64-x86-64 wine64 clang libclang-rt-14-dev pkg-config
  python3 python3-numpy python3-mpmath python3-scipy python3-pandas python3-distributed
  python3-pip python3-venv python3-setuptools python3-wheel python3-mypy dieharder
  libbenchmark-dev libgsl-dev libboost-dev gfortran gfortran-mingw-w64-i686"
package="$base g++-mingw-w64-i686 g++-mingw-w64-x86-64 zip"

[ $# -gt 0 ] || { echo "usage: tools/install-deps.sh main|test|bench|package..." >&2; exit 2; }
wanted=""
for name in "$@"; do
  case "$name" in
    main) wanted="$wanted $main" ;;
    test) wanted="$wanted $test" ;;
    bench) wanted="$wanted $bench" ;;
    package) wanted="$wanted $package" ;;
    *) echo "install-deps: unknown set '$name' (main, test, bench or package)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $wanted; do
  case " $missing " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

log="$root/build/logs/install-deps.log"
mkdir -p "$(dirname "$log")"
: >"$log"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "install-deps: missing:$missing; run this as root, or install sudo" >&2
  exit 1
fi

# step DESCRIPTION COMMAND...: one line on the screen, the output in the log.
step() {
  echo "install-deps: $1"
  echo "== $1" >>"$log"
  shift
  if ! "$@" >>"$log" 2>&1 </dev/null; then
    echo "install-deps: failed; the end of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
}

case "$missing" in
  *:i386*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      step "adding the i386 architecture (for wine32)" $sudo dpkg --add-architecture i386
    fi ;;
esac
# sudo resets the environment, so the front end is set inside it.
apt="$sudo env DEBIAN_FRONTEND=noninteractive apt-get"
step "updating the package lists" $apt update -q
step "installing$missing" $apt install -y -q --no-install-recommends $missing
echo "install-deps: done (the package manager's output is in build/logs/install-deps.log)"
