#!/bin/sh
# tools/dieharder/subset.sh MODE: a subset of dieharder's battery of about a
# minute on the keyed generator's raw words in one mode (one, substreams,
# seeds, or planted, which must fail; see keyed_words.c), each test at its default sample counts with the
# fixed seed of run-battery.sh.  Prints every assessment; exit status 1 if
# any test FAILED.  WEAK is an ordinary outcome of a fair generator (about
# one test in a hundred) and does not fail.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 one|substreams|seeds|planted" >&2; exit 2; }
# Birthday spacings, the 32x32 binary rank, runs, the serial test of
# overlapping n-tuples, lagged sums, and the byte distribution, DCT,
# fill-tree and monobit tests.
tests="0 2 15 102 203 205 206 208 209"
command -v dieharder >/dev/null || { echo "$0: dieharder is not installed (tools/install-deps.sh test)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for d in $tests; do
  "$here/run-battery.sh" "$1" "$tmp/$d.txt" -d "$d" >/dev/null || true
  grep -E '\| *(PASSED|WEAK|FAILED) *$' "$tmp/$d.txt" || { echo "dieharder -d $d gave no result" >&2; exit 2; }
  failed=$((failed + $(grep -cE '\| *FAILED *$' "$tmp/$d.txt" || true)))
done
echo "$failed tests FAILED"
[ "$failed" -eq 0 ]
