#!/usr/bin/env bash
# Whole-program figures of the release game on one core, each printed as `name: value`:
#   headless_autoplay_x   simulated seconds per wall second of a 600 s headless bot game (seed 1)
#   cold_start_s          exec to exit of a one-frame headless Ingame run, no GL
#   cold_start_gl_s       the same drawing that frame with offscreen GL (Mesa)
#   peak_memory_gl_mb     peak resident memory of the GL run
# Medians of several runs; the sound cache in the data folder is warmed by one run first.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${PINBALL:-build/release/src/app/pinball}
core=${BENCH_CORE:-0}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() { taskset -c "$core" "$game" --data-dir "$data" --log-level off --offline "$@"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds_of() {
    local start end
    start=$(date +%s.%N)
    run "$@" >/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

run --headless --scene Ingame --frames 1 >/dev/null
for i in 1 2 3; do
    awk -v s="$(seconds_of --headless --scene Ingame --seconds 600 --autoplay --seed 1)" \
        'BEGIN { print 600 / s }'
done | median | awk '{ printf "headless_autoplay_x: %.0f\n", $1 }'
for i in 1 2 3 4 5; do seconds_of --headless --scene Ingame --frames 1; done |
    median | awk '{ printf "cold_start_s: %.3f\n", $1 }'
for i in 1 2 3 4 5; do
    seconds_of --headless --scene Ingame --frames 1 --screenshot "$data/first.png"
done | median | awk '{ printf "cold_start_gl_s: %.3f\n", $1 }'
run --headless --scene Ingame --frames 1 --screenshot "$data/first.png" --stats |
    awk -F': ' '/^peak_memory_mb/ { printf "peak_memory_gl_mb: %s\n", $2 }'
