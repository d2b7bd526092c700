#!/bin/sh
# tools/dieharder/run-battery.sh SOURCE OUT [DIEHARDER OPTIONS...]
#   SOURCE  one | substreams | seeds | planted: the keyed generator's raw words
#           (vrax_keyed_words, build/native), fed to dieharder's raw input;
#           mt19937: dieharder's own Mersenne Twister, for calibration
#   OUT     the result file: the commit and the command, dieharder's table,
#           then one summary line of PASSED, WEAK and FAILED counts
# Without options the whole battery (-a).  The programs are copied first, so
# that a rebuild during a run of an hour does not change what is running.
# Exit status 1 if any test FAILED.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 one|substreams|seeds|mt19937 OUT [OPTIONS...]" >&2; exit 2; }
source=$1
out=$2
shift 2
[ $# -gt 0 ] || set -- -a
seed=20270104
build=${VRAX_BUILD:-$root/build/native}
command -v dieharder >/dev/null || { echo "$0: dieharder is not installed (tools/install-deps.sh test)" >&2; exit 2; }
commit=$(git -C "$root" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
git -C "$root" diff --quiet HEAD 2>/dev/null || commit="$commit (with uncommitted changes)"

snap=$(mktemp -d)
trap 'rm -rf "$snap"' EXIT
case "$source" in
  one|substreams|seeds|planted)
    cp "$build/bin/vrax_keyed_words" "$snap/"
    cp -P "$build"/lib/libvraxdll.so* "$snap/"
    feed="vrax_keyed_words $source $seed | dieharder -g 200 $*"
    run() { LD_LIBRARY_PATH="$snap" "$snap/vrax_keyed_words" "$source" "$seed" | dieharder -g 200 "$@"; } ;;
  mt19937)
    feed="dieharder -g 13 -S $seed $*"
    run() { dieharder -g 13 -S "$seed" "$@"; } ;;
  *) echo "$0: unknown source '$source'" >&2; exit 2 ;;
esac

{
  echo "# source: $source; commit $commit; $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "# command: $feed"
} >"$out"
run "$@" >>"$out" 2>&1 || true
passed=$(grep -c '|  *PASSED *$' "$out" || true)
weak=$(grep -c '|  *WEAK *$' "$out" || true)
failed=$(grep -c '|  *FAILED *$' "$out" || true)
echo "# summary: $passed PASSED, $weak WEAK, $failed FAILED of $((passed + weak + failed))" >>"$out"
tail -n 1 "$out"
[ "$failed" -eq 0 ] && [ $((passed + weak)) -gt 0 ]
