#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOMPOLIS_WERROR="${STOMPOLIS_WERROR:-OFF}" \
  ${CMAKE_EXTRA_ARGS:-} >/dev/null
jobs=$(scripts/jobs.sh)
cmake --build "$BUILD_DIR" -j "$jobs"
if ! ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$jobs"; then
  # The failures once more, one at a time and at the end of the log, with the disk's free space: what a
  # failure printed is then found in the last lines rather than among a thousand others.
  echo "== the failed tests again, one at a time =="
  ctest --test-dir "$BUILD_DIR" --rerun-failed --output-on-failure -j 1 || true
  df -h "$BUILD_DIR" "${TMPDIR:-/tmp}" || true
  exit 8
fi
