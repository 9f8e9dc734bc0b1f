#!/usr/bin/env bash
# How many compile or test jobs this machine can take at once: one per core, and no more than one per
# 1 GB of available memory (the heaviest file of ours takes about 0.65 GB to compile). JOBS overrides it.
if [ -n "${JOBS:-}" ]; then echo "$JOBS"; exit 0; fi
cores=$(nproc 2>/dev/null || echo 2)
mem_kb=$(awk '/MemAvailable/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
by_mem=$(( mem_kb / 1048576 ))
jobs=$cores
[ "$by_mem" -gt 0 ] && [ "$by_mem" -lt "$jobs" ] && jobs=$by_mem
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
