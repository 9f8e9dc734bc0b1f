#!/usr/bin/env bash
# Whole-frame figures of the five city levels in a window under Xvfb at graphics quality 1: 3D draw
# calls and triangles per frame with the draw-call optimiser and without it, the view from the
# dinosaur's camera after the briefing. Usage: bench/level_frames.sh [build/app/stompolis]
set -euo pipefail
GAME="${1:-build/app/stompolis}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
field() {  # field FILE NAME KEY: the KEY of object NAME in a report
  tr -d ' \n' <"$1" | grep -o "\"$2\":{[^}]*}" | grep -o "\"$3\":[0-9.]*" | cut -d: -f2
}
printf '| level | draw calls (optimiser) | triangles (optimiser) | draw calls (off) | triangles (off) | frame ms mean (optimiser / off) |\n'
printf '|---|---|---|---|---|---|\n'
for n in 1 2 3 4 5; do
  for mode in on off; do
    flags=()
    [ "$mode" = off ] && flags=(--no-optimizer)
    xvfb-run -a -s "-screen 0 1280x720x24" "$GAME" --windowed 1280x720 --no-vsync --quality 1 --scene "$n" \
      --seconds 3 --tap 640,493@1 --data-dir "$work/d" --seed 1 --report "$work/$n-$mode.json" \
      --screenshot "$work/$n-$mode.png" "${flags[@]}" 2>/dev/null
  done
  printf '| %s | %s | %s | %s | %s | %s / %s |\n' "$n" \
    "$(field "$work/$n-on.json" drawCalls mean)" "$(field "$work/$n-on.json" triangles mean)" \
    "$(field "$work/$n-off.json" drawCalls mean)" "$(field "$work/$n-off.json" triangles mean)" \
    "$(field "$work/$n-on.json" frameMs mean | cut -c1-5)" "$(field "$work/$n-off.json" frameMs mean | cut -c1-5)"
done
