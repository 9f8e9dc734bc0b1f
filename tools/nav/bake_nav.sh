#!/usr/bin/env bash
# Bakes the navigation mesh of every city level (and the sandbox) and stores it in the content, where
# each level's NavMeshSurface names it (content/nav/). The game loads the stored mesh and bakes again
# at the level's start, saying why, when the scenery no longer matches it. Run after the content
# generators (tools/content/make_content.py runs it last):
#   tools/nav/bake_nav.sh [build/app/stompolis [--content DIR]]
# Any arguments after the game's path go to the game (--content DIR bakes the scenes of DIR into DIR/nav).
# A level whose stored mesh still matches its scenery loads it and bakes nothing. A run that exits
# non-zero or logs an error (a bake that failed, a mesh that could not be stored) fails the script,
# with the game's own message; every level is still tried.
set -euo pipefail
GAME="${1:-build/app/stompolis}"
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for scene in 1 2 3 4 5 6; do
  log="$work/scene$scene.log"
  rc=0
  "$GAME" --headless --bake-nav --scene "$scene" --frames 1 --seed 1 --data-dir "$work/d" "$@" >"$log" 2>&1 || rc=$?
  # What was baked (nothing, when the stored mesh is current).
  grep "NavMeshSurface" "$log" | grep -v "^\[error\]" || true
  errors=$(grep "^\[error\]" "$log" || true)
  if [[ $rc -ne 0 || -n "$errors" ]]; then
    echo "bake_nav: scene $scene failed (the game exited with status $rc):" >&2
    if [[ -n "$errors" ]]; then echo "$errors" >&2; else tail -n 20 "$log" >&2; fi
    status=1
  fi
done
exit $status
