#!/usr/bin/env bash
# Each of the five weapons in a real window under a virtual X server, by scripted taps and drags only:
# close the briefing, turn and walk onto the weapon, tap its slot, drag to aim, press fire, and (for the
# flame and the laser) keep a finger on the aiming area. The screenshot is taken while it fires.
# Run by hand (about two minutes in all); pictures go to OUT (default: a temporary folder, kept).
#   tests/e2e/weapons_window.sh build/app/stompolis [OUT]
set -euo pipefail
GAME="$1"
OUT="${2:-$(mktemp -d)}"
mkdir -p "$OUT"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 77; }

# The HUD at 1280x720: the stick's centre, its right/left/top edges, slot 0, the fire button, a free
# spot of the aiming area.
STICK=175,565 RIGHT=290,565 LEFT=60,565 UP=175,450
SLOT0=487,652 SLOT1=589,652 FIRE=950,610 AREA=640,300

# run NAME TURN TURN_SECONDS WALK_SECONDS FIRE_AT SHOT_AT [HOLD [SLOT]]
run() {
  local name=$1 turn=$2 turnFor=$3 walkFor=$4 fireAt=$5 shotAt=$6 hold=${7:-} slot=${8:-$SLOT0}
  local t0=1.5
  local t1 t2
  t1=$(python3 -c "print($t0 + $turnFor)")
  t2=$(python3 -c "print($t1 + 0.1 + $walkFor)")
  local args=(--tap 640,493@1 --tap "$turn@$t0-$t1" --tap "$UP@$(python3 -c "print($t1 + 0.1)")-$t2"
              --tap "$slot@$(python3 -c "print($t2 + 0.4)")"
              --drag "640,320>640,360@$(python3 -c "print($t2 + 0.8)")-$(python3 -c "print($t2 + 1.3)")"
              --tap "$FIRE@$fireAt")
  [ -n "$hold" ] && args+=(--tap "$AREA@$hold")
  xvfb-run -a -s "-screen 0 1280x720x24" "$GAME" --windowed 1280x720 --no-vsync --seed 1 --scene 1 \
    --data-dir "$OUT/d-$name" --seconds "$shotAt" --screenshot "$OUT/$name.png" --report "$OUT/$name.json" \
    "${args[@]}" 2>"$OUT/$name.log" || { tail "$OUT/$name.log"; fail "$name: exit $?"; }
  python3 - "$OUT/$name.json" "$name" <<'PY'
import json, sys
w = json.load(open(sys.argv[1]))["weapons"]
name = sys.argv[2]
if w["pickedUp"] < 1 or w["taken"] < 1 or w["shots"] < 1:
    sys.exit(f"FAIL: {name}: not fired: {w}")
print(f"{name}: picked up {w['pickedUp']}, taken {w['taken']}, shots {w['shots']}, destroyed {w['destroyed']}")
PY
}

# Where each lies from the dinosaur's start: the gun 45 degrees left, the fireball 45 right, the rocket
# launcher 124 left, the flamethrower 124 right, the laser 90 right. Turning is 2 degrees a frame. On
# the way to the flamethrower the dinosaur brushes the laser first, so the flame is in slot 1.
run gun "$LEFT" 0.37 0.4 7.0 10.6 &
run fireball "$RIGHT" 0.37 0.4 7.0 10.35
wait
run rocket "$LEFT" 1.03 0.25 7.6 11.0 &
run flame "$RIGHT" 1.03 0.25 7.6 10.6 9.0-11 "$SLOT1"
wait
run laser "$RIGHT" 0.75 0.05 7.0 9.6 8.8-10
echo "pictures in $OUT"
