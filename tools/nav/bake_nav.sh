#!/usr/bin/env bash
# Bakes the navigation mesh of every city level (and the sandbox) and stores it in the content, where
# each level's NavMeshSurface names it (content/nav/). The game loads the stored mesh and bakes again
# at the level's start, saying why, when the scenery no longer matches it. Run after the content
# generators: tools/nav/bake_nav.sh [build/app/stompolis]
set -euo pipefail
GAME="${1:-build/app/stompolis}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scene in 1 2 3 4 5 6; do
  "$GAME" --headless --bake-nav --scene "$scene" --frames 1 --seed 1 --data-dir "$work/d" 2>&1 | grep "NavMeshSurface" || true
done
