# Sourced by the run scripts, or by hand from the repository's root
# (". tools/wine-session.sh; wine_start win32"): wine_start ARCH and
# wine_stop ARCH start and stop the persistent wineserver of the project's
# prefix through tools/wine.sh, which holds the whole wine set-up.
vrax_tools=
for vrax_candidate in "${BASH_SOURCE:-}" "$0" "$PWD/tools/wine-session.sh"; do
  vrax_dir=$(cd "$(dirname "$vrax_candidate")" 2>/dev/null && pwd) || continue
  if [ -x "$vrax_dir/wine.sh" ]; then vrax_tools=$vrax_dir; break; fi
done
[ -n "$vrax_tools" ] || echo "wine-session.sh: source it from the repository's root" >&2
wine_start() { "$vrax_tools/wine.sh" start "$1"; }
wine_stop() { "$vrax_tools/wine.sh" stop "$1"; }
