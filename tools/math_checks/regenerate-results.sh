#!/bin/sh
# tools/math_checks/regenerate-results.sh [--threads N] [--sample] [--out DIR]
# Builds the exhaustive and the call-site checks (build/native) and rewrites
# the committed results from them: results/exhaustive.txt,
# results/exhaustive_exceptions.txt and results/site_checks.txt.  Each file
# opens with "# " lines recording the commit (and whether the tree had
# uncommitted changes), the exact command and the thread count; the tool's
# output follows.
#   --threads N  threads of both tools (default: 4 for the exhaustive
#                checks, about 13 min, and 5 for the site checks, about
#                40 min, on a quiet machine)
#   --sample     a short run, for trying the script: every 4099th float of
#                the exhaustive checks (--stride 4099) and 10^5 arguments per
#                site (--count 100000); only the counts differ
#   --out DIR    write the files into DIR (default tools/math_checks/results)
# The exit status is that of the first tool that failed, after every file
# is written.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
exhaustive_threads=4
site_threads=5
exhaustive_sample=""
site_sample=""
out="$root/tools/math_checks/results"
while [ $# -gt 0 ]; do
  case "$1" in
    --threads) exhaustive_threads=$2; site_threads=$2; shift 2 ;;
    --sample) exhaustive_sample="--stride 4099"; site_sample="--count 100000"; shift ;;
    --out) out=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) echo "usage: $0 [--threads N] [--sample] [--out DIR]" >&2; exit 2 ;;
  esac
done

# Only the two tools, in the native tree (configured by tools/build.sh the
# first time).
bin="$root/build/native/bin"
[ -f "$root/build/native/CMakeCache.txt" ] || "$root/tools/build.sh" native
cmake --build "$root/build/native" -j "${VRAX_JOBS:-4}" --target vrax_math_exhaustive vrax_math_site >/dev/null

commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  state="with uncommitted changes"
else
  state="clean"
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# header FILE COMMAND THREADS: the lines that open a results file.
header() {
  printf '# commit %s (tree %s)\n# command: %s\n# threads: %s\n# written %s by tools/math_checks/regenerate-results.sh\n' \
    "$commit" "$state" "$2" "$3" "$(date -u '+%Y-%m-%d %H:%M UTC')" >"$1"
}

# The tools' arguments, recorded as given (paths from the repository's
# root; the exceptions go to exhaustive_exceptions.txt).
exhaustive_args="--threads $exhaustive_threads${exhaustive_sample:+ $exhaustive_sample}"
site_args="--threads $site_threads${site_sample:+ $site_sample}"
exhaustive="build/native/bin/vrax_math_exhaustive $exhaustive_args --exceptions exhaustive_exceptions.txt"
site="build/native/bin/vrax_math_site $site_args"

status=0
echo "== $exhaustive"
(cd "$root" && "$bin/vrax_math_exhaustive" $exhaustive_args --exceptions "$work/exceptions.txt" \
  >"$work/exhaustive.txt") || status=$?
header "$out/exhaustive.txt" "$exhaustive" "$exhaustive_threads"
cat "$work/exhaustive.txt" >>"$out/exhaustive.txt"
header "$out/exhaustive_exceptions.txt" "$exhaustive" "$exhaustive_threads"
cat "$work/exceptions.txt" >>"$out/exhaustive_exceptions.txt"

echo "== $site"
site_status=0
(cd "$root" && "$bin/vrax_math_site" $site_args >"$work/site.txt") || site_status=$?
[ "$status" -ne 0 ] || status=$site_status
header "$out/site_checks.txt" "$site" "$site_threads"
cat "$work/site.txt" >>"$out/site_checks.txt"

echo "wrote $out/exhaustive.txt, exhaustive_exceptions.txt and site_checks.txt"
exit "$status"
