#!/usr/bin/env bash
# A real window under a virtual X server: once the countdown runs, the focus is moved to another window
# with xdotool; the level pauses, so the frames drawn after it add no game time and the countdown stops.
# The run is open-ended and ended with SIGTERM (which saves and reports), so how fast the machine draws
# does not decide whether the focus moves in time. Skipped (77) without xvfb-run, xdotool or xmessage,
# and in sanitizer builds.
set -uo pipefail
GAME="$1"
[ "${2:-0}" = 1 ] && { echo "a sanitizer build draws too slowly for this run's timing: skipped"; exit 77; }
for tool in xvfb-run xdotool xmessage; do command -v $tool >/dev/null || { echo "no $tool: skipped"; exit 77; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inside.sh" <<INSIDE
# PLAY sits at 160,158 of a 320x240 window; one game step a drawn frame until the run is ended.
"$GAME" --scene 1 --windowed 320x240 --quality 0 --frames 100000000 --tap 160,158@1 --verbose \
  --data-dir "$work/d" --report "$work/r.json" 2>"$work/log" &
pid=\$!
for i in \$(seq 50); do wid=\$(xdotool search --name Stompolis 2>/dev/null | head -1); [ -n "\$wid" ] && break; sleep 0.2; done
xdotool windowfocus --sync "\$wid"
sleep 9
xmessage -geometry 100x40+0+0 elsewhere & other=\$!
for i in \$(seq 50); do o=\$(xdotool search --name xmessage 2>/dev/null | head -1); [ -n "\$o" ] && break; sleep 0.2; done
xdotool windowfocus --sync "\$o"
sleep 6
kill -TERM \$pid
wait \$pid
echo "game exit \$?" >>"$work/log"
kill \$other 2>/dev/null
INSIDE
timeout 120 xvfb-run -a -s "-screen 0 640x480x24" bash "$work/inside.sh"
fail() { echo "FAIL: $*" >&2; cat "$work/log" >&2; cat "$work/r.json" >&2 2>/dev/null; exit 1; }
grep -q "game exit 0" "$work/log" || fail "the run failed"
grep -q "window focus lost" "$work/log" || fail "the window never lost the focus"
read -r left game frames < <(tr -d ' \n' <"$work/r.json" |
  sed -E 's/.*"secondsLeft":([0-9]+).*"frames":([0-9]+).*"gameSeconds":([0-9.]+).*/\1 \3 \2/')
awk -v l="$left" -v g="$game" -v f="$frames" 'BEGIN { exit !(l < 150 && f / 60 - g > 0.5 && l >= 150 - g - 1) }' \
  || fail "secondsLeft $left, game seconds $game over $frames frames: the level did not pause on the focus loss"
echo "focus pause: ok (countdown at $left, $game s of game time in $frames frames)"
