#!/usr/bin/env bash
# A long soak: the bot plays every city level, the sandbox and the runner, over and over with new seeds, in the
# AddressSanitizer + UBSan build, until the given number of game hours has been played. Each run's memory is sampled
# every 2 s; a sanitizer report or a crash fails the soak, and each scene's peak memory, first run against last,
# shows growth that the sanitizer's exit check cannot see.
#
#   scripts/soak.sh            one game hour
#   scripts/soak.sh 6          six game hours
#   SOAK_GAME=build/app/stompolis scripts/soak.sh 0.5    without the sanitizers (faster)
#   SOAK_SCENES="6 7" scripts/soak.sh 0.5                 only the sandbox and the runner
#
# Not part of the test suite. Writes build-asan/soak/: one report and one memory log per run, and summary.tsv
# (scene, seed, exit code, game seconds, peak and last memory in MB).
set -euo pipefail
cd "$(dirname "$0")/.."
HOURS="${1:-1}"
BUILD_DIR="${BUILD_DIR:-build-asan}"
GAME="${SOAK_GAME:-}"
if [ -z "$GAME" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTOMPOLIS_SANITIZE=ON -DSTOMPOLIS_BENCH=OFF \
    -DSTOMPOLIS_TESTS=OFF >/dev/null
  cmake --build "$BUILD_DIR" --target stompolis
  GAME="$BUILD_DIR/app/stompolis"
fi
out="$BUILD_DIR/soak"
mkdir -p "$out"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

target=$(awk -v h="$HOURS" 'BEGIN { printf "%d", h * 3600 }')
played=0
seed=1
status=0
printf 'scene\tseed\texit\tgameSeconds\tpeakMB\tlastMB\n' > "$out/summary.tsv"
# 1-5 city levels, 6 the sandbox, 7 the runner. A level stops two seconds after it is won or lost.
while [ "$played" -lt "$target" ]; do
  for scene in ${SOAK_SCENES:-1 2 3 4 5 6 7}; do
    name="s${scene}-seed${seed}"
    "$GAME" --headless --bot --scene "$scene" --seed "$seed" --seconds 400 --data-dir "$data" \
      --report "$out/$name.json" 2>"$out/$name.log" &
    pid=$!
    : > "$out/$name.mem"
    while kill -0 "$pid" 2>/dev/null; do
      rss=$(awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$rss" ] && echo "$(date +%s) $rss" >> "$out/$name.mem"
      sleep 2
    done
    code=0
    wait "$pid" || code=$?
    seconds=$(grep -o '"gameSeconds": [0-9.]*' "$out/$name.json" 2>/dev/null | awk '{ printf "%d", $2 }')
    seconds=${seconds:-0}
    peak=$(awk 'BEGIN { m = 0 } $2 > m { m = $2 } END { print m }' "$out/$name.mem")
    last=$(tail -1 "$out/$name.mem" | awk '{ print $2 + 0 }')
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$scene" "$seed" "$code" "$seconds" "$peak" "$last" >> "$out/summary.tsv"
    if [ "$code" -ne 0 ]; then
      echo "scene $scene seed $seed exited with $code; see $out/$name.log" >&2
      status=1
    fi
    played=$((played + seconds))
    [ "$played" -ge "$target" ] && break
  done
  seed=$((seed + 1))
done
# Memory that grows from run to run of the same scene is a leak the sanitizer's exit check cannot see (it is
# all still reachable). Compare each scene's first and last peak.
awk -F'\t' 'NR > 1 { if (!($1 in first)) first[$1] = $5; last[$1] = $5 }
  END { for (s in first) printf "scene %s: peak memory %d MB in its first run, %d MB in its last\n", s, first[s], last[s] }' \
  "$out/summary.tsv" | sort
echo "played $((played / 60)) game minutes; summary in $out/summary.tsv"
exit $status
