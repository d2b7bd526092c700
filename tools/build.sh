#!/bin/sh
# tools/build.sh TARGET...: configures and builds the named targets
#   native  the Linux shared library, tests, benchmarks and examples (build/native)
#   win32   the 32-bit DLL and its tests, cross-built (build/win32)
#   win64   the 64-bit DLL and its tests, cross-built (build/win64)
#   sanitize the native tests under AddressSanitizer and UndefinedBehaviorSanitizer
#            (build/sanitize); any finding aborts the test that made it
#   fuzz    the libFuzzer targets, with clang, AddressSanitizer and
#           UndefinedBehaviorSanitizer (build/fuzz/bin/vrax_fuzz_*)
#   tsan    the library and the threads test under ThreadSanitizer, with clang
#           (build/tsan; ctest -R '^threads\.' there)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
for target in "$@"; do
  case "$target" in
    native) cmake -S "$root" -B "$root/build/native" -DVRAX_BUILD_BENCH=ON >/dev/null ;;
    win32) cmake -S "$root" -B "$root/build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/mingw-i686.cmake" >/dev/null ;;
    win64) cmake -S "$root" -B "$root/build/win64" -DCMAKE_TOOLCHAIN_FILE="$root/mingw-x86_64.cmake" >/dev/null ;;
    sanitize)
      flags="-fsanitize=address,undefined,float-cast-overflow,float-divide-by-zero -fno-sanitize=float-divide-by-zero -fno-sanitize-recover=all -fno-omit-frame-pointer"
      cmake -S "$root" -B "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRAX_LTO=OFF \
        -DVRAX_BUILD_EXAMPLES=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null ;;
    fuzz)
      flags="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
      CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -DCMAKE_BUILD_TYPE=Release -DVRAX_LTO=OFF \
        -DVRAX_FUZZ=ON -DVRAX_BUILD_TESTS=OFF -DVRAX_BUILD_EXAMPLES=OFF -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null ;;
    tsan)
      flags="-fsanitize=thread -fno-omit-frame-pointer -g"
      CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRAX_LTO=OFF \
        -DVRAX_BUILD_EXAMPLES=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null ;;
    *) echo "unknown target $target" >&2; exit 2 ;;
  esac
  if [ "$target" = fuzz ]; then
    cmake --build "$root/build/$target" -j "$jobs" --target vrax_fuzz_targets
  elif [ "$target" = tsan ]; then
    cmake --build "$root/build/$target" -j "$jobs" --target vrax_threads_tests
  else
    cmake --build "$root/build/$target" -j "$jobs"
  fi
done
