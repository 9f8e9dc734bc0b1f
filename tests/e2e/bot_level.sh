#!/usr/bin/env bash
# The bot plays city level 1 headless and wins within the countdown; the report's counts agree with
# what the missions needed; the same seed plays the same game again, byte for byte; a careless bot loses.
set -euo pipefail
GAME="$1"
. "$(dirname "$0")/common.sh"

play() {  # play NAME: one bot run of level 1 with seed 1
  "$GAME" --headless --bot --scene 1 --seed 1 --seconds 200 --data-dir "$work/$1" --report "$work/$1.json" \
    2>"$work/$1.log" || { cat "$work/$1.log"; fail "$1: exit $?"; }
}

play first
grep -q '"outcome": "win"' "$work/first.json" || fail "the bot did not win: $(cat "$work/first.json")"
# Each mission reached its target, and the destroyed counts are at least the mission counts.
flat=$(tr -d ' \n' <"$work/first.json")
for kind in Car People Building; do
  entry=$(grep -o "{\"kind\":\"$kind\",\"count\":[0-9]*,\"target\":[0-9]*}" <<<"$flat" || true)
  [ -n "$entry" ] || continue
  count=$(sed 's/.*"count":\([0-9]*\).*/\1/' <<<"$entry")
  target=$(sed 's/.*"target":\([0-9]*\).*/\1/' <<<"$entry")
  [ "$count" -ge "$target" ] || fail "$kind: $count of $target"
  case $kind in Car) key=cars ;; People) key=people ;; Building) key=buildings ;; esac
  destroyed=$(grep -o "\"$key\":[0-9]*" <<<"$flat" | head -1 | cut -d: -f2)
  [ "$destroyed" = "$count" ] || fail "$kind: mission count $count, destroyed $destroyed"
done
seconds=$(grep -o '"secondsLeft":[0-9-]*' <<<"$flat" | cut -d: -f2)
[ "$seconds" -gt 0 ] || fail "won only at the end of the countdown: $seconds s left"

# The same seed and inputs give the same game.
play second
# Wall-clock figures (wall seconds, the load and the logic steps' timings) differ from run to run.
strip() {
  python3 -c 'import json,sys
r = json.load(open(sys.argv[1]))
for k in ("wallSeconds", "loadMs", "loadParts", "logicMs", "logicCpuMs", "frameMs"):
    r.pop(k, None)
print(json.dumps(r, indent=1, sort_keys=True))' "$1"
}
diff <(strip "$work/first.json") <(strip "$work/second.json") >/dev/null \
  || fail "two runs with seed 1 differ: $(diff <(strip "$work/first.json") <(strip "$work/second.json"))"
# A careless player (it wanders and bites what it bumps into) does not win the same level.
"$GAME" --headless --bot careless --scene 1 --seed 1 --data-dir "$work/careless" --report "$work/careless.json" \
  2>"$work/careless.log" || { cat "$work/careless.log"; fail "careless: exit $?"; }
grep -q '"outcome": "loss"' "$work/careless.json" || fail "the careless bot did not lose: $(cat "$work/careless.json")"
echo "bot won level 1 with $seconds s left; replay identical; the careless bot lost"
