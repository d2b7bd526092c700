#!/bin/sh
# The main job: builds the native library and the 32-bit DLL with the
# examples (no tests, so neither GoogleTest nor the benchmarks' libraries are
# needed), runs the demo host vraxsim (a project-cost study) on the native
# library and prints its report, then runs the same program, cross-built
# against VRAXDLL.dll, under wine with the same seed and checks that it
# prints the same report.
# tools/run-main.sh [vraxsim options]   (see tools/run-main.sh --help)
# Without --seed the native run takes its seed from the clock and the DLL
# run repeats that seed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/install-deps.sh" main
out="$root/build/main"
mkdir -p "$out"
# The build's own output goes to a log, shown only when the build fails.
if ! "$root/tools/build.sh" --no-tests native win32 >"$out/build.log" 2>&1; then
  cat "$out/build.log" >&2
  exit 1
fi
case " $* " in *" --help "*|*" -h "*) exec "$root/build/dist/native/bin/vraxsim" --help ;; esac

echo "== vraxsim on the native library (libvraxdll.so)"
# Standard input from /dev/null: the job reads nothing from the console.
"$root/build/dist/native/bin/vraxsim" "$@" </dev/null >"$out/native.txt"
cat "$out/native.txt"
seed=$(sed -n 's/^seed \([0-9]*\).*/\1/p' "$out/native.txt")

echo "== vraxsim on the 32-bit DLL under wine (VRAXDLL.dll), seed $seed"
"$root/tools/wine.sh" start win32
trap '"$root/tools/wine.sh" stop win32' EXIT
# A later --seed wins, so the DLL run repeats the native run's seed.
"$root/tools/wine.sh" run "$root/build/dist/win32/bin/vraxsim.exe" "$@" --seed "$seed" </dev/null \
  | tr -d '\r' >"$out/win32.txt"
sed 's/, from the clock (repeat/ (repeat/' "$out/native.txt" >"$out/native-seeded.txt"
if cmp -s "$out/native-seeded.txt" "$out/win32.txt"; then
  echo "the 32-bit DLL printed the same report ($(wc -l <"$out/win32.txt") lines, build/main/win32.txt)"
else
  echo "the reports differ:" >&2
  diff -u "$out/native-seeded.txt" "$out/win32.txt" >&2 || true
  exit 1
fi
