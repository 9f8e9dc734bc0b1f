#!/usr/bin/env bash
# The bot plays the tallest city headless with two seeds; the level camera must never end a frame inside
# a building or anything else solid, nor under the ground, and must see the dinosaur on nearly every frame.
set -euo pipefail
GAME="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for seed in 1 2; do
  name="level5_seed${seed}"
  "$GAME" --headless --bot --scene 5 --seed "$seed" --seconds 120 --data-dir "$work/$name" \
    --report "$work/$name.json" 2>"$work/$name.log" || { cat "$work/$name.log"; echo "FAIL: $name: exit $?" >&2; exit 1; }
  python3 - "$work/$name.json" "$name" <<'PY' || { grep camera "$work/$name.log" >&2 || true; exit 1; }
import json, sys
r = json.load(open(sys.argv[1]))
c = r.get("camera")
if c is None:
    sys.exit(f"FAIL: {sys.argv[2]}: no camera block in the report")
bad = []
if c["frames"] < 60 * 60:
    bad.append(f"only {c['frames']} frames with a camera")
if c["insideCollider"] != 0:
    bad.append(f"inside a collider on {c['insideCollider']} frames")
if c["underGround"] != 0:
    bad.append(f"under the ground on {c['underGround']} frames")
# A moment with the dinosaur shoved into a corner is not worth a failure; a wall between them for
# seconds is.
if c["dinosaurHidden"] > c["frames"] // 50:
    bad.append(f"the dinosaur hidden on {c['dinosaurHidden']} of {c['frames']} frames")
if bad:
    sys.exit(f"FAIL: {sys.argv[2]}: " + "; ".join(bad))
print(f"{sys.argv[2]}: camera {c}")
PY
done
