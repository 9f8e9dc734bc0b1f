#!/usr/bin/env bash
# A real window under a virtual X server: the level opens with its briefing, a tap on the briefing's
# button starts play, and the screenshots are real pictures (not blank, not one colour).
set -euo pipefail
GAME="$1"
PNG_CHECK="$2"
. "$(dirname "$0")/common.sh"

need_xvfb

shot() {  # shot NAME WxH ARGS...
  local name=$1 size=$2
  shift 2
  xvfb-run -a -s "-screen 0 ${size}x24" \
    "$GAME" --windowed "$size" --no-vsync --data-dir "$work/d" --seed 1 --screenshot "$work/$name.png" \
    --report "$work/$name.json" "$@" 2>"$work/$name.log" || { cat "$work/$name.log"; fail "$name: exit $?"; }
  "$PNG_CHECK" "$work/$name.png" || fail "$name: the screenshot is not a picture"
  grep -q '"drawCalls"' "$work/$name.json" || fail "$name: report has no draw calls: $(cat "$work/$name.json")"
}

shot briefing 1280x720 --scene 1 --seconds 2
grep -q '"secondsLeft": 150' "$work/briefing.json" || fail "the briefing should hold the countdown"

# The briefing's PLAY button sits at the bottom centre of its card.
shot hud 1280x720 --scene 1 --seconds 3 --tap 640,493@1 --frame-trace "$work/hud.csv"
grep -q '"secondsLeft": 150' "$work/hud.json" && fail "PLAY did not start the countdown: $(cat "$work/hud.json")"
# Every pass of a frame is counted, and the frame and load figures are there.
for key in '"byPass"' '"shadow"' '"composite"' '"p99"' '"loadMs"' '"logicMs"' '"rasterCpuMs"'; do
  grep -q "$key" "$work/hud.json" || fail "hud: report has no $key: $(cat "$work/hud.json")"
done

# The frame trace: a line for every drawn frame after the first, game time never going back.
head -1 "$work/hud.csv" | grep -q '^frame,gameSeconds,frameMs,' || fail "hud: the trace has no header: $(head -2 "$work/hud.csv")"
drawn=$(tr -d ' \n' <"$work/hud.json" | grep -o '"drawnFrames":[0-9]*' | grep -o '[0-9]*$')
traced=$(($(wc -l <"$work/hud.csv") - 1))
[ "$traced" -eq "$((drawn - 1))" ] || fail "hud: $traced frames traced of $drawn drawn"
awk -F, 'NR > 2 && $2 < last { bad = 1 } NR > 1 { last = $2 } END { exit bad }' "$work/hud.csv" ||
  fail "hud: the trace's game time goes back"

shot phone 2400x1080 --scene 1 --seconds 2
# Under Xvfb the driver is Mesa's software one: without --quality the game says so and draws at Low.
grep -q "draws in software" "$work/phone.log" || fail "no software-renderer notice: $(cat "$work/phone.log")"
grep -q "graphics quality 0" "$work/phone.log" || fail "a software renderer should default to Low"
# No --scene: the boot screen brings in the menu; PLAY flies the camera in to the roster.
shot menu 1280x720 --seconds 3 --tap 640,390@1.2
grep -q '"scenes": \[' "$work/menu.json" || fail "menu: no scenes in the report"
tr -d ' \n' <"$work/menu.json" | grep -q '"scenes":\["Main"\]' || fail "menu: $(cat "$work/menu.json")"
echo "window screenshots ok"
