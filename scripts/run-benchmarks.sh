#!/usr/bin/env bash
# Runs the benchmark programs of the release build, one after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/release/bench
run() {
    echo "== $1"
    shift
    "$@"
}
run core taskset -c 0 "$bench/core_bench"
run physics taskset -c 0 "$bench/physics_bench"
run audio taskset -c 0 "$bench/platform/audio/audio_bench"
run "render, one core" taskset -c 0 "$bench/render_bench"
run "render, four cores" taskset -c 0-3 "$bench/render_bench"
run "pointsd paced at 2000/s" "$bench/pointsd_load" --rate 2000
run "pointsd flat out" "$bench/pointsd_load"
