#!/usr/bin/env bash
# Saving under a full disk, and the signals that end a run: the game says why progress is not saved, keeps
# what was on disk, and a hang-up or a termination during play still saves and writes the report.
set -euo pipefail
GAME="$1"
work=$(mktemp -d)
mounted=""
cleanup() {
  if [ -n "$mounted" ]; then umount -l "$work/disk" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# SIGHUP and SIGTERM in the middle of a long run: the quit-time save and the report both happen.
for sig in HUP TERM; do
  "$GAME" --headless --scene 1 --seconds 600 --data-dir "$work/d$sig" --seed 1 --report "$work/r$sig.json" \
    2>"$work/log$sig" &
  pid=$!
  for _ in $(seq 100); do [ -s "$work/d$sig/prefs.sqlite" ] && break; sleep 0.1; done
  sleep 0.5
  kill -s "$sig" "$pid"
  wait "$pid" || fail "SIG$sig: the game exited with $?: $(tail -3 "$work/log$sig")"
  grep -q '"scene": 1' "$work/r$sig.json" || fail "SIG$sig: no report"
  "$GAME" prefs get countdown_remain --data-dir "$work/d$sig" | grep -qE '^[0-9]+$' || fail "SIG$sig: not saved"
done

# A full disk: only where a small tmpfs can be mounted (root); otherwise this part is skipped.
mkdir -p "$work/disk"
if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o size=256k tmpfs "$work/disk" 2>/dev/null; then
  echo "skipped the full-disk run: cannot mount a tmpfs here"
  exit 77
fi
mounted=1
"$GAME" --headless --scene 1 --seconds 1 --data-dir "$work/disk/d" --seed 1 2>/dev/null || fail "first run"
before=$("$GAME" prefs get High_score --data-dir "$work/disk/d")
head -c 1M /dev/zero > "$work/disk/filler" 2>/dev/null || true
# The quit-time save goes to a disk with no room left: the run ends normally, says why once, and writes its report.
"$GAME" --headless --scene 1 --seconds 2 --data-dir "$work/disk/d" --seed 1 --report "$work/full.json" \
  2>"$work/full.log" || fail "a full disk ended the game badly: $(tail -3 "$work/full.log")"
grep -q "Progress is not being saved: disk full" "$work/full.log" || fail "no message: $(tail -5 "$work/full.log")"
[ "$(grep -c "Progress is not being saved" "$work/full.log")" -eq 1 ] || fail "said more than once"
grep -q '"frames": 120' "$work/full.json" || fail "the run did not go on: $(cat "$work/full.json")"
rm -f "$work/disk/filler"
[ "$("$GAME" prefs get High_score --data-dir "$work/disk/d")" = "$before" ] || fail "the stored list changed"
echo "ok"
