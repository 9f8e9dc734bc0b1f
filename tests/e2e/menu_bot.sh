#!/usr/bin/env bash
# With no --scene the game boots into the menu; the bot claims the ready rewards, chooses a level, plays
# it and goes on from the end panel, so the run climbs the levels. What the report says of the
# progress is what the store holds afterwards.
set -euo pipefail
GAME="$1"
. "$(dirname "$0")/common.sh"

"$GAME" --headless --bot --seed 1 --seconds 150 --data-dir "$work/d" --report "$work/r.json" 2>"$work/log" \
  || { cat "$work/log"; fail "exit $?"; }
flat=$(tr -d ' \n' <"$work/r.json")
scenes=$(grep -o '"scenes":\[[^]]*\]' <<<"$flat")
[[ "$scenes" == '"scenes":["Main","Level1","Level2"'* ]] || fail "scenes: $scenes"
grep -q "daily reward: day 1" "$work/log" || fail "the daily panel was never opened"
exp=$(grep -o '"exp":[0-9.e+]*' <<<"$flat" | cut -d: -f2)
unlock=$(grep -o '"levelUnlock":[0-9]*' <<<"$flat" | cut -d: -f2)
python3 -c "import sys; sys.exit(0 if float('$exp') > 750 else 1)" || fail "exp $exp: the rewards and level 1 should pay more"
[ "$unlock" -ge 2 ] || fail "levelUnlock $unlock"
[ "$("$GAME" prefs get level_unlock --data-dir "$work/d")" = "$unlock" ] || fail "stored level_unlock differs"
stored=$("$GAME" prefs get key_exp --data-dir "$work/d")
python3 -c "import sys; sys.exit(0 if abs(float('$stored') - float('$exp')) < 1 else 1)" || fail "stored key_exp $stored, report $exp"
echo "menu bot: $scenes, exp $exp, levelUnlock $unlock"
