#!/usr/bin/env bash
# Whole-frame figures of the city levels in a window under Xvfb, for every level at every graphics
# quality: frame time (present to present, the swap included, the load left out) p50/p95/p99/worst,
# the CPU other threads (a software renderer's raster threads) spend per frame, draw calls and
# triangles of a frame by pass, one fixed logic step's p50/p99/max, and the time from process start
# to the first frame. The view is the dinosaur's camera after the briefing, no input.
#
# Usage: bench/level_frames.sh [GAME] ; environment: LEVELS="1 2 3 4 5", QUALITIES="0 1 2",
# FRAMES=150 (the briefing closes at 1 s), OUT=DIR to keep the reports and screenshots,
# EXTRA="--no-optimizer" for flags added to every run.
set -euo pipefail
GAME="${1:-build/app/stompolis}"
LEVELS="${LEVELS:-1 2 3 4 5}"
QUALITIES="${QUALITIES:-0 1 2}"
FRAMES="${FRAMES:-150}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out="${OUT:-$work}"
mkdir -p "$out"
printf '| level | q | frame ms p50 / p95 / p99 / worst | raster CPU ms (main thread) | draw calls (shadow+sky+opaque+particles+composite+ui) | triangles (shadow / opaque) | logic ms p50 / p99 / max | load ms |\n'
printf '|---|---|---|---|---|---|---|---|\n'
# The briefing's panel grows with the level's missions, so its PLAY button sits lower on later levels.
play_y() { case "$1" in 3) echo 517 ;; 4) echo 541 ;; 5) echo 565 ;; *) echo 493 ;; esac; }
for n in $LEVELS; do
  tap="640,$(play_y "$n")@1"
  for q in $QUALITIES; do
    # shellcheck disable=SC2086
    xvfb-run -a -s "-screen 0 1280x720x24" "$GAME" --windowed 1280x720 --no-vsync --quality "$q" --scene "$n" \
      --frames "$FRAMES" --tap "$tap" --data-dir "$work/d" --seed 1 --report "$out/$n-q$q.json" \
      --screenshot "$out/$n-q$q.png" ${EXTRA:-} 2>"$out/$n-q$q.log" || { echo "level $n quality $q failed"; continue; }
    python3 - "$out/$n-q$q.json" "$n" "$q" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
f, d, t, l = r["frameMs"], r["drawCalls"], r["triangles"], r["logicMs"]
b = d["byPass"]
print(f"| {sys.argv[2]} | {sys.argv[3]} | {f['p50']:.1f} / {f['p95']:.1f} / {f['p99']:.1f} / {f['worst']:.1f} "
      f"| {r['rasterCpuMs']['mean']:.1f} ({r.get('mainCpuMs', {}).get('mean', float('nan')):.1f}) "
      f"| {d['mean']:.1f} ({b['shadow']:.0f}+{b['sky']:.0f}+{b['opaque']:.1f}+{b['particles']:.1f}+{b['composite']:.0f}+{b['ui']:.0f}) "
      f"| {t['byPass']['shadow']/1000:.1f}k / {t['byPass']['opaque']/1000:.1f}k "
      f"| {l['p50']:.2f} / {l['p99']:.2f} / {l['max']:.2f} | {r['loadMs']:.0f} |")
PY
  done
done
