#!/usr/bin/env bash
# The bot plays the mini game headless for two minutes: it changes lanes, scores, speeds up, crashes at
# least once and the best score of its runs is what the store keeps. Then it plays the sandbox: the
# set-up's people and countdown, no missions, a win when the countdown ends.
set -euo pipefail
GAME="$1"
. "$(dirname "$0")/common.sh"
num() { grep -o "\"$1\":[0-9.e+-]*" <<<"$2" | head -1 | cut -d: -f2; }

"$GAME" --headless --bot --scene 7 --seed 1 --seconds 120 --data-dir "$work/runner" --report "$work/runner.json" \
  2>"$work/runner.log" || { cat "$work/runner.log"; fail "runner: exit $?"; }
flat=$(tr -d ' \n' <"$work/runner.json")
grep -q '"runner":{' <<<"$flat" || fail "no runner block: $flat"
lanes=$(num laneChanges "$flat")
deaths=$(num deaths "$flat")
best=$(num best "$flat")
top=$(num topSpeed "$flat")
distance=$(num distance "$flat")
[ "$lanes" -ge 10 ] || fail "only $lanes lane changes"
[ "$deaths" -ge 1 ] || fail "the bot never crashed"
[ "$best" -ge 1 ] || fail "no score kept: best $best"
[ "$distance" -ge 500 ] || fail "ran only $distance m"
# The runner starts at 14 m/s and speeds up every frame.
awk -v t="$top" 'BEGIN { exit !(t > 18) }' || fail "top speed $top m/s: the runner did not speed up"
# Every crash was counted where it happened: the log names each one.
crashes=$(grep -c 'runner: \(ran into a tank\|off the edge again\)' "$work/runner.log" || true)
[ "$crashes" = "$deaths" ] || fail "$deaths deaths reported, $crashes in the log"
stored=$("$GAME" prefs get High_score --data-dir "$work/runner")
grep -q "{\"mapID\":7,\"score\":$best}" <<<"$stored" || fail "the store keeps $stored, the run's best was $best"

"$GAME" --headless --bot --scene 6 --seed 1 --seconds 125 --data-dir "$work/sandbox" --report "$work/sandbox.json" \
  2>"$work/sandbox.log" || { cat "$work/sandbox.log"; fail "sandbox: exit $?"; }
flat=$(tr -d ' \n' <"$work/sandbox.json")
grep -q '"outcome":"win"' <<<"$flat" || fail "the sandbox did not end in a win: $flat"
grep -q '"missions":\[\]' <<<"$flat" || fail "the sandbox has missions: $flat"
grep -q '"sandbox":{"people":30,"seconds":120}' <<<"$flat" || fail "sandbox block: $flat"
grep -q '"city":{"buildings":[0-9]*,"vehicles":[0-9]*,"people":30}' <<<"$flat" || fail "city block: $flat"
grep -q 'sandbox: People = 30' "$work/sandbox.log" || fail "CustomMap did not log its people"
echo "runner: $lanes lane changes, $deaths deaths, best $best, top speed $top m/s; sandbox won with 30 people"
