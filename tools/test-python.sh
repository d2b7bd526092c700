#!/bin/sh
# Installs the Python package into a virtual environment under build/ (with
# the system's numpy, scipy, pandas, dask and mypy, as Debian's pip installs
# only into a virtual environment) and runs its tests, among them
# `mypy --strict` of the package and the documented examples, and the
# parallel example's from a folder outside the source tree, so that they use
# what was installed.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
python=/usr/bin/python3
[ -x "$python" ] || python=python3
venv="$root/build/python-venv"
[ -x "$venv/bin/python" ] || "$python" -m venv --system-site-packages "$venv"
"$venv/bin/python" -m pip install --quiet --no-build-isolation --no-index "$root/python"
away=$(mktemp -d)
trap 'rm -rf "$away"' EXIT
cd "$away"
"$venv/bin/python" -m unittest discover -s "$root/python/tests" </dev/null
"$venv/bin/python" -m unittest discover -s "$root/examples/parallel" </dev/null
