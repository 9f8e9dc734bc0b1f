#!/usr/bin/env bash
# tools/nav/bake_nav.sh fails, with the game's reason, when a level's mesh cannot be stored (the game
# itself exits 0 then, having only logged it) and when the game exits non-zero; the other levels are
# still tried. Runs on a scratch copy of the content.
#   bake_failures.sh GAME SOURCE_DIR
set -uo pipefail
GAME="$1"
SRC="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$SRC/content" "$work/content"
failures=0

# want: the script's exit status; then the texts its stderr must hold and (after "--") must not hold.
check() {
  local want="$1" case="$2"
  shift 2
  local args=()
  while [ $# -gt 0 ] && [ "$1" != "::" ]; do args+=("$1"); shift; done
  shift
  "$SRC/tools/nav/bake_nav.sh" "$GAME" --content "$work/content" "${args[@]}" >"$work/out" 2>"$work/err" </dev/null
  local rc=$? ok=1 absent=0
  [ $rc -eq "$want" ] || ok=0
  for text in "$@"; do
    if [ "$text" = "--" ]; then absent=1; continue; fi
    if [ $absent -eq 0 ]; then grep -qF -- "$text" "$work/err" || ok=0
    else ! grep -qF -- "$text" "$work/err" || ok=0; fi
  done
  if [ $ok -eq 0 ]; then
    echo "FAIL: $case: bake_nav.sh exited $rc (want $want); its output:" >&2
    cat "$work/out" "$work/err" >&2
    failures=$((failures + 1))
  fi
}

# Level 1's stored mesh is a folder: it neither loads nor can be written; the other levels load theirs.
rm -f "$work/content/nav/city1.nav" && mkdir "$work/content/nav/city1.nav"
check 1 "a mesh that cannot be stored" :: "scene 1 failed" "cannot write" "city1.nav" -- "scene 2 failed"
rmdir "$work/content/nav/city1.nav"
check 1 "the game refuses its arguments" --no-such-flag :: "scene 1 failed" "scene 6 failed" "exited with status 2"

[ $failures -eq 0 ] || exit 1
echo "bake_nav.sh: both failures reported"
