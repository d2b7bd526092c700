#!/bin/sh
# tools/build.sh [--no-tests] TARGET...: configures and builds the named targets
#   native   the Linux shared library, its tests and the examples (build/native)
#   win32    the 32-bit DLL, its tests and the examples, cross-built (build/win32)
#   win64    the 64-bit DLL, its tests and the examples, cross-built (build/win64)
#   sanitize the native tests under AddressSanitizer and UndefinedBehaviorSanitizer
#            (build/sanitize); any finding aborts the test that made it
#   fuzz     the libFuzzer targets, with clang, AddressSanitizer and
#            UndefinedBehaviorSanitizer (build/fuzz/bin/vrax_fuzz_*)
#   tsan     the library and the threads test under ThreadSanitizer, with clang
#            (build/tsan; ctest -R '^threads\.' there)
#   bench    the native library and the benchmark programs vrax_bench and
#            vrax_workload (build/bench), with Google Benchmark, GSL and Boost
# --no-tests builds native, win32 and win64 without the tests, and so without
# GoogleTest: the library and the examples only, in build/dist/TARGET (what
# the main job runs and tools/package.sh ships).
# VRAX_JOBS sets the number of parallel compile jobs (default: one per processor).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VRAX_JOBS:-$(nproc 2>/dev/null || echo 2)}
tests=ON
if [ "${1:-}" = --no-tests ]; then tests=OFF; shift; fi

# A build folder configured with a toolchain file that has moved or changed
# is configured afresh: CMake keeps reading the file it was first given.
fresh_if_toolchain_changed() {
  cache="$1/CMakeCache.txt"
  [ -f "$cache" ] || return 0
  if [ "$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$cache")" != "$2" ]; then
    rm -rf "$cache" "$1/CMakeFiles"
  fi
}

for target in "$@"; do
  dir="$root/build/$target"
  [ "$tests" = ON ] || dir="$root/build/dist/$target"
  case "$target" in
    native) cmake -S "$root" -B "$dir" -DVRAX_BUILD_TESTS=$tests -DVRAX_BUILD_TOOLS=$tests -DVRAX_BUILD_BENCH=OFF >/dev/null ;;
    win32|win64)
      if [ "$target" = win32 ]; then toolchain="$root/cmake/mingw-i686.cmake"; else toolchain="$root/cmake/mingw-x86_64.cmake"; fi
      fresh_if_toolchain_changed "$dir" "$toolchain"
      cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVRAX_BUILD_TESTS=$tests -DVRAX_BUILD_TOOLS=$tests >/dev/null ;;
    sanitize|fuzz|tsan|bench)
      if [ "$tests" = OFF ]; then echo "--no-tests applies to native, win32 and win64, not $target" >&2; exit 2; fi ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
  esac
  case "$target" in
    sanitize)
      # No float-divide-by-zero: IEEE division by zero is well defined here (the library runs with exceptions masked).
      flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
      cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRAX_LTO=OFF \
        -DVRAX_BUILD_EXAMPLES=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null ;;
    fuzz)
      flags="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
      CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVRAX_LTO=OFF \
        -DVRAX_FUZZ=ON -DVRAX_BUILD_TESTS=OFF -DVRAX_BUILD_EXAMPLES=OFF -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null ;;
    tsan)
      flags="-fsanitize=thread -fno-omit-frame-pointer -g"
      CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRAX_LTO=OFF \
        -DVRAX_BUILD_EXAMPLES=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null ;;
    bench)
      cmake -S "$root" -B "$dir" -DVRAX_BUILD_BENCH=ON -DVRAX_BUILD_TESTS=OFF -DVRAX_BUILD_TOOLS=OFF -DVRAX_BUILD_EXAMPLES=OFF >/dev/null ;;
  esac
  case "$target" in
    fuzz) cmake --build "$dir" -j "$jobs" --target vrax_fuzz_targets ;;
    tsan) cmake --build "$dir" -j "$jobs" --target vrax_threads_tests ;;
    *) cmake --build "$dir" -j "$jobs" ;;
  esac
done
