#!/usr/bin/env bash
# The bot plays city level 3 headless through its countdown: the first two waves arrive within it, their
# soldiers fire and hit, and the dinosaur loses the health the report counts.
set -euo pipefail
GAME="$1"
. "$(dirname "$0")/common.sh"

"$GAME" --headless --bot --scene 3 --seed 4 --data-dir "$work/data" --report "$work/r.json" \
  2>"$work/log" || { cat "$work/log"; fail "exit $?"; }
flat=$(tr -d ' \n' <"$work/r.json")
army=$(grep -o '"army":{.*}' <<<"$flat") || fail "no army block: $flat"
field() { grep -o "\"$1\":[0-9.e+-]*" <<<"$army" | head -1 | cut -d: -f2; }

grep -q '"waves":\[1,2[],]' <<<"$army" || fail "waves 1 and 2 did not both start, in order: $army"
grep -q 'army wave 1 called' "$work/log" || fail "no wave line in the log"
soldiers=$(field soldiers)
[ "$soldiers" -ge 26 ] || fail "waves 1 and 2 bring 26 soldiers, the factory handed out $soldiers"
[ "$(field policeCars)" -ge 6 ] || fail "police cars: $army"
[ "$(field armyCars)" -ge 3 ] || fail "army cars: $army"
shots=$(field shots)
hits=$(field hitsOnPlayer)
[ "$shots" -gt 0 ] && [ "$hits" -gt 0 ] || fail "the army never hit the dinosaur: $army"
[ "$hits" -le "$shots" ] || fail "more hits ($hits) than shots ($shots)"
damage=$(field damageToPlayer)
awk -v d="$damage" 'BEGIN { exit !(d > 0) }' || fail "no damage counted: $army"
# The damage is the health the dinosaur lost to those hits (spells may have healed it since).
echo "waves 1 and 2 met; $shots shots, $hits hits, $damage damage"
