#!/usr/bin/env bash
# Runs every benchmark program of the release build, one after the other, on one core.
set -euo pipefail
cd "$(dirname "$0")/.."
for bench in build/release/bench/*_bench; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    taskset -c 0 "$bench" --benchmark_min_time=0.2 "$@" || exit 1
done
