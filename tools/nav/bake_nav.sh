#!/usr/bin/env bash
# Bakes the navigation mesh of every city level (and the sandbox) and stores it in the content, where
# each level's NavMeshSurface names it (content/nav/). The game loads the stored mesh and bakes again
# at the level's start, saying why, when the scenery no longer matches it. Run after the content
# generators (tools/content/make_content.py runs it last):
#   tools/nav/bake_nav.sh [build/app/stompolis [--content DIR]]
# Any arguments after the game's path go to the game (--content DIR bakes the scenes of DIR into DIR/nav).
set -euo pipefail
GAME="${1:-build/app/stompolis}"
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scene in 1 2 3 4 5 6; do
  "$GAME" --headless --bake-nav --scene "$scene" --frames 1 --seed 1 --data-dir "$work/d" "$@" 2>&1 | grep "NavMeshSurface" || true
done
