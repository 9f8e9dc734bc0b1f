#!/usr/bin/env bash
# The bot plays city level 2 headless with seed 3: it picks weapons up, takes them in hand, fires them,
# and the weapons destroy something. The weapons' kills are a part of the level's destroyed totals.
set -euo pipefail
GAME="$1"
. "$(dirname "$0")/common.sh"

"$GAME" --headless --bot --scene 2 --seed 3 --data-dir "$work/d" --report "$work/r.json" 2>"$work/log" \
  || { cat "$work/log"; fail "exit $?"; }
python3 - "$work/r.json" <<'PY' || exit 1
import json, sys
r = json.load(open(sys.argv[1]))
w = r.get("weapons")
def fail(msg):
    print("FAIL: " + msg + ": " + json.dumps(w), file=sys.stderr)
    sys.exit(1)
if w is None:
    fail("the report has no weapons block")
for key in ("pickedUp", "taken", "shots"):
    if w[key] < 1:
        fail(f"no weapon {key}")
kinds = ("buildings", "cars", "people", "soldiers", "tanks", "armyCars")
if sorted(w["destroyed"]) != sorted(kinds):
    fail("the weapons' destroyed block lacks a kind")
if sum(w["destroyed"].values()) < 1:
    fail("the weapons destroyed nothing")
# Weapon kills of people and soldiers count for no mission, so only the others are within the totals.
for kind in ("buildings", "cars", "tanks", "armyCars"):
    if w["destroyed"][kind] > r["destroyed"][kind]:
        fail(f"weapons destroyed more {kind} than the level counts")
print("weapons: picked up {pickedUp}, taken {taken}, shots {shots}, destroyed {destroyed}".format(**w))
PY
