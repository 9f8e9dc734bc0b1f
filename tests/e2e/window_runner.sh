#!/usr/bin/env bash
# The mini game in a real window under a virtual X server, driven by scripted swipes and keys: a swipe
# right and one left, then two steps left off the edge (the first brings the chasing car, the second
# kills), then Enter on the game-over panel continues after the stand-in network's video; the last
# frame is the continue's countdown. The screenshot is a real picture and the report shows each step.
# A small window keeps the software renderer quick.
set -euo pipefail
GAME="$1"
PNG_CHECK="$2"
. "$(dirname "$0")/common.sh"

need_xvfb

script=(--key enter@1 --swipe 320,280,400,280@5.5 --swipe 320,280,240,280@6.5 --key left@7.3 --key a@8.0
        --key left@8.8 --key enter@11.0)
shot() {  # shot NAME SECONDS: the same script, stopped after SECONDS
  xvfb-run -a -s "-screen 0 640x360x24" \
    "$GAME" --scene 7 --seed 1 --house-ads --no-vsync --windowed 640x360 --data-dir "$work/$1" "${script[@]}" --seconds "$2" \
    --screenshot "$work/$1.png" --report "$work/$1.json" 2>"$work/$1.log" || { cat "$work/$1.log"; fail "$1: exit $?"; }
  "$PNG_CHECK" "$work/$1.png" || fail "$1: the screenshot is not a picture"
  tr -d ' \n' <"$work/$1.json"
}

flat=$(shot continue 12.3)
grep -q '"laneChanges":5,"deaths":1,"continues":1' <<<"$flat" || fail "continue: $flat"
echo "runner window: edge warning, crash and continue"
