#!/usr/bin/env bash
# Every way a run can fail before or after playing exits non-zero with its reason on stderr, and the
# reason names what was wrong. One line per case: expected exit ("fail" = any non-zero below 128), a text
# the message must hold, then the arguments.
set -uo pipefail
GAME="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/d" "$work/notours"
echo '{"not": "a build list"}' > "$work/notours/build.json"
failures=0

check() {
  local want="$1" text="$2"
  shift 2
  "$@" >"$work/out" 2>"$work/err" </dev/null
  local rc=$?
  local ok=1
  if [ "$want" = "fail" ]; then
    [ $rc -ne 0 ] && [ $rc -lt 128 ] || ok=0
  else
    [ $rc -eq "$want" ] || ok=0
  fi
  grep -qF -- "$text" "$work/err" "$work/out" || ok=0
  if [ $ok -eq 0 ]; then
    echo "FAIL: $* exited $rc (want $want), output lacks '$text':" >&2
    cat "$work/out" "$work/err" >&2
    failures=$((failures + 1))
  fi
}

run=(--headless --seconds 0.5 --data-dir "$work/d")
check fail "--report $work/nowhere/r.json" "$GAME" "${run[@]}" --report "$work/nowhere/r.json"
check fail "not a regular file"            "$GAME" "${run[@]}" --report "$work/empty"
check fail "--screenshot $work/nowhere"    "$GAME" --seconds 0.5 --data-dir "$work/d" --screenshot "$work/nowhere/s.png"
check 2    "--screenshot needs a window"   "$GAME" "${run[@]}" --screenshot "$work/s.png"
check fail "does not exist"                "$GAME" "${run[@]}" --content "$work/nowhere"
check fail "has no build.json"             "$GAME" "${run[@]}" --content "$work/empty"
check fail "build.json: expected"          "$GAME" "${run[@]}" --content "$work/notours"
check fail "does not exist"                env STOMPOLIS_CONTENT="$work/nowhere" "$GAME" "${run[@]}"
check 2    "unknown option '--frobnicate'" "$GAME" --frobnicate
check 2    "--headless takes no value"     "$GAME" --headless=1
check 2    "the build has scenes"          "$GAME" --headless --scene=99 --data-dir "$work/d"
check fail "--data-dir"                    env -u HOME -u XDG_DATA_HOME "$GAME" prefs list
check 2    "usage: stompolis prefs"        "$GAME" prefs frob --data-dir "$work/d"
check 1    "no saved data"                 "$GAME" prefs get nothing --data-dir "$work/d"
# What succeeds, succeeds: help, and flags written with '='.
check 0    "usage: stompolis prefs"        "$GAME" prefs --help
check 0    "usage: stompolis"              "$GAME" --help
check 0    "content:"                      "$GAME" --headless --scene=1 --seconds=0.5 --verbose --data-dir="$work/d" \
                                           --report="$work/r.json"
grep -q '"frames": 30' "$work/r.json" || { echo "FAIL: --seconds=0.5 ran $(grep frames "$work/r.json")" >&2; failures=$((failures + 1)); }

[ $failures -eq 0 ] || exit 1
echo "exit codes: ok"
