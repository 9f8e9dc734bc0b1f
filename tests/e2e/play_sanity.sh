#!/usr/bin/env bash
# The bot plays two city levels headless; what play must keep true held over the whole run: the
# dinosaur never rose more than 3 m above the ground, no pedestrian left the ground, nothing left the map.
set -euo pipefail
GAME="$1"
. "$(dirname "$0")/common.sh"

for run in "1 1" "3 2"; do
  read -r scene seed <<<"$run"
  name="level${scene}_seed${seed}"
  "$GAME" --headless --bot --scene "$scene" --seed "$seed" --seconds 150 --data-dir "$work/$name" \
    --report "$work/$name.json" 2>"$work/$name.log" || { cat "$work/$name.log"; fail "$name: exit $?"; }
  python3 - "$work/$name.json" "$name" <<'PY' || { grep sanity "$work/$name.log" >&2 || true; exit 1; }
import json, sys
r = json.load(open(sys.argv[1]))
s = r.get("sanity")
if s is None:
    sys.exit(f"FAIL: {sys.argv[2]}: no sanity block in the report")
bad = []
if not s["playerMaxHeight"] <= 3.0:
    bad.append(f"the dinosaur rose {s['playerMaxHeight']:.2f} m")
if s["peopleOffGround"] != 0:
    bad.append(f"{s['peopleOffGround']} pedestrians off the ground")
if s["outOfMap"] != 0:
    bad.append(f"{s['outOfMap']} bodies out of the map")
if r.get("frames", 0) < 60 * 30:
    bad.append(f"only {r.get('frames')} frames played")
if bad:
    sys.exit(f"FAIL: {sys.argv[2]}: " + "; ".join(bad))
print(f"{sys.argv[2]}: {r['outcome']}, sanity {s}")
PY
done
