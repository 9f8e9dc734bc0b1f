#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, AddressSanitizer + UBSan) in build-fuzz and runs each for a while.
#
#   scripts/fuzz.sh                       every harness for 20 s (what CI does)
#   FUZZ_SECONDS=1200 FUZZ_JOBS=2 scripts/fuzz.sh scene play   a long campaign of two harnesses, 2 processes each
#
# New inputs go to build-fuzz/corpus/<harness> (the committed seeds in tests/fuzz/corpus are only read), crashes
# to build-fuzz/artifacts/. Exits non-zero when a harness finds a crash, a leak or a timeout.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-fuzz}"
SECONDS_EACH="${FUZZ_SECONDS:-20}"
JOBS="${FUZZ_JOBS:-1}"
HARNESSES=("$@")
[ ${#HARNESSES[@]} -gt 0 ] || HARNESSES=(scene template clips controller highscore play)

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSTOMPOLIS_FUZZ=ON -DSTOMPOLIS_TESTS=OFF -DSTOMPOLIS_BENCH=OFF -DSTOMPOLIS_WERROR="${STOMPOLIS_WERROR:-OFF}" \
  ${CMAKE_EXTRA_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" --target fuzzers

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
mkdir -p "$BUILD_DIR/artifacts"
status=0
for h in "${HARNESSES[@]}"; do
  corpus="$BUILD_DIR/corpus/$h"
  mkdir -p "$corpus"
  echo "== fuzz_$h for ${SECONDS_EACH}s =="
  args=(-max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2560 -max_len=16384 -print_final_stats=1
        -dict=tests/fuzz/json.dict -artifact_prefix="$BUILD_DIR/artifacts/$h-")
  if [ "$JOBS" -gt 1 ]; then args+=(-jobs="$JOBS" -workers="$JOBS"); fi
  if ! "$BUILD_DIR/tests/fuzz/fuzz_$h" "${args[@]}" "$corpus" "tests/fuzz/corpus/$h"; then
    echo "fuzz_$h found a problem; see $BUILD_DIR/artifacts/" >&2
    status=1
  fi
done
exit $status
