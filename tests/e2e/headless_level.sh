#!/usr/bin/env bash
# A headless level on a fresh data directory: the high-score list is stored exactly, the report says
# what happened, and bad flags and broken content fail with a clear message instead of a crash.
set -euo pipefail
GAME="$1"
CONTENT="$2"
. "$(dirname "$0")/common.sh"

"$GAME" --headless --scene 1 --seconds 2 --data-dir "$work/d" --seed 1 --report "$work/r.json" 2>"$work/log" \
  || { cat "$work/log"; fail "level run exited with $?"; }
expected='{"highScores":[{"mapID":1,"score":0},{"mapID":2,"score":0},{"mapID":3,"score":0},{"mapID":4,"score":0},{"mapID":5,"score":0},{"mapID":6,"score":0},{"mapID":7,"score":0}]}'
got=$("$GAME" prefs get High_score --data-dir "$work/d")
[ "$got" = "$expected" ] || fail "High_score is '$got'"
grep -q '"outcome": "running"' "$work/r.json" || fail "report: $(cat "$work/r.json")"
grep -q '"scene": 1' "$work/r.json" || fail "report scene"
grep -q '"kind": "Car"' "$work/r.json" || fail "report missions"
grep -q '"frames": 120' "$work/r.json" || fail "report frames"
# The timed reward was saved on quit.
"$GAME" prefs get countdown_remain --data-dir "$work/d" | grep -qE '^[0-9]+$' || fail "countdown_remain not saved"

# A city level waits at its briefing until a player closes it.
grep -q '"secondsLeft": 150' "$work/r.json" || fail "briefing should hold the countdown: $(cat "$work/r.json")"

# The sandbox starts at once and, with nobody playing, is won when its countdown ends.
"$GAME" --headless --scene 6 --seconds 130 --data-dir "$work/d2" --report "$work/r2.json" 2>/dev/null
grep -q '"outcome": "win"' "$work/r2.json" || fail "sandbox end: $(cat "$work/r2.json")"
[ "$("$GAME" prefs get key_exp --data-dir "$work/d2")" = "0" ] || fail "key_exp after a scoreless sandbox"

# Bad flags name the flag.
if "$GAME" --scene x 2>"$work/err"; then fail "--scene x accepted"; fi
grep -q -- "--scene" "$work/err" || fail "bad flag message: $(cat "$work/err")"
if "$GAME" --frobnicate 2>"$work/err"; then fail "unknown flag accepted"; fi
grep -q "frobnicate" "$work/err" || fail "unknown flag message"

# A broken scene file is reported with its file and position; nothing crashes.
cp -r "$CONTENT" "$work/content"
printf '{"scene": "Level1", "objects": [ {"name": "x",, } ] }' > "$work/content/scenes/Level1.json"
set +e
"$GAME" --headless --scene 1 --seconds 1 --content "$work/content" --data-dir "$work/d3" 2>"$work/err"
rc=$?
set -e
[ $rc -ne 0 ] && [ $rc -lt 128 ] || fail "broken scene: exit $rc"
grep -q "Level1.json" "$work/err" || fail "broken scene message: $(cat "$work/err")"

# A field error loads the rest of the scene and names file, object, component and field.
cp "$CONTENT/scenes/Level1.json" "$work/content/scenes/Level1.json"
sed -i 's/"secondPerMap": 150/"secondPerMap": "soon"/' "$work/content/scenes/Level1.json"
"$GAME" --headless --scene 1 --seconds 1 --content "$work/content" --data-dir "$work/d3" 2>"$work/err" \
  || fail "field error should not stop the level"
grep -q "secondPerMap" "$work/err" && grep -q "MapController" "$work/err" || fail "field error message: $(cat "$work/err")"
echo "headless level: ok"

# A player's run: PLAY on the briefing, then a finger holds the stick forward for three seconds and
# the dinosaur walks off from where the level put it.
"$GAME" --headless --scene 1 --seconds 5 --data-dir "$work/d3" --seed 1 --report "$work/r3.json" \
  --tap 640,493@1 --tap 175,470@1.5-4.5 2>"$work/log3" || { cat "$work/log3"; fail "stick run exited with $?"; }
pos=$(tr -d ' \n' <"$work/r3.json" | grep -o '"position":\[[^]]*\]' | tr -d '"position:[]')
awk -v p="$pos" 'BEGIN { split(p, v, ","); exit !(sqrt(v[1] * v[1] + v[3] * v[3]) > 20) }' \
  || fail "the dinosaur did not walk: $(cat "$work/r3.json")"
grep -q '"dead": false' "$work/r3.json" || fail "the dinosaur died on a walk"

# Everything comes from the content given with --content: a copy without the trex's clips says so.
cp -r "$CONTENT" "$work/c"
rm "$work/c/anim/trex.json"
"$GAME" --headless --scene 1 --seconds 1 --content "$work/c" --data-dir "$work/d4" 2>"$work/log4" \
  || { cat "$work/log4"; fail "run on a content copy exited with $?"; }
grep -q "anim/trex.json" "$work/log4" || fail "clips were not read from --content: $(cat "$work/log4")"
