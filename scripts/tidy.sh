#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over the game's own sources: engine/, game/, app/ and
# tools/, with the compile database of a configured build. A finding fails the run.
#   scripts/tidy.sh [BUILD_DIR]            (default: build; configure it first, scripts/test.sh does)
#   TIDY_JOBS=N scripts/tidy.sh            parallel runs (default: scripts/jobs.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
if [[ ! -f "$BUILD_DIR/compile_commands.json" ]]; then
  echo "tidy: $BUILD_DIR/compile_commands.json is not there: configure the build first (cmake -S . -B $BUILD_DIR -G Ninja)" >&2
  exit 2
fi
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
if [[ -z "$runner" ]]; then
  echo "tidy: run-clang-tidy is not installed (apt-get install clang-tidy)" >&2
  exit 2
fi
jobs="${TIDY_JOBS:-$(scripts/jobs.sh)}"
root=$(pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
# -w leaves compiler warnings to the compiler's own -Werror build, so only the checks speak here.
"$runner" -p "$BUILD_DIR" -j "$jobs" -quiet -extra-arg=-w "^$root/(engine|game|app|tools)/.*\.cpp$" >"$out" 2>&1 || status=$?
# run-clang-tidy prints each command and a count of the warnings it hid in other code: keep the findings.
sed 's/\x1b\[[0-9;]*m//g' "$out" | grep -v -e "^clang-tidy-[0-9]* \|^clang-tidy " -e "warnings\? generated\.$" \
  -e "^Suppressed [0-9]* warnings" -e "^Use -header-filter" -e "^Running clang-tidy for" -e "^Error while processing" \
  -e "^[0-9]* warnings\? and [0-9]* errors\? generated" -e "^$" || true
if [[ $status -ne 0 ]]; then
  echo "tidy: findings above (fix them, or suppress one with // NOLINT(check-name) and the reason)" >&2
fi
exit $status
