#!/usr/bin/env bash
# Whole-program figures of the release game on one core, each printed as `name: value`:
#   headless_autoplay_x   simulated seconds per wall second of a 600 s headless bot game (seed 1)
#   cold_start_s          exec to exit of a one-frame headless Ingame run, no GL
#   cold_start_gl_s       exec to the first Ingame frame drawn (rasterised) with offscreen GL
#                         (Mesa), its shaders in Mesa's on-disk cache as on every start but the first
#   peak_memory_gl_mb     peak resident memory of that GL run (the screenshot written included)
#   cold_start_gl_empty_cache_s   the same start with an empty shader cache (the first ever)
# Medians of several runs; the sound cache in the data folder and the shader cache (a folder of
# its own, not the user's) are warmed first. Mesa's cache grows over the first few starts, each
# storing some llvmpipe shader variants the one before did not (the same with SDL video shut down
# at exit, which flushes Mesa's cache writer): five warm it. The GL runs write the frame as a PNG to have it drawn; that happens after the frame and is
# not part of the start-up figures.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${PINBALL:-build/release/src/app/pinball}
core=${BENCH_CORE:-0}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export MESA_SHADER_CACHE_DIR="$data/shader-cache"
run() { taskset -c "$core" "$game" --data-dir "$data" --log-level off --offline "$@"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s.%N; }
seconds_of() {
    local start end
    start=$(now)
    run "$@" >/dev/null
    end=$(now)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
# From the moment the program is started to the wall clock it reports for its first drawn frame.
seconds_to_first_frame() {
    local start
    start=$(now)
    run --headless --scene Ingame --frames 1 --screenshot "$data/first.png" --stats |
        awk -F': ' -v a="$start" '/^first_frame_drawn_unix_s/ { print $2 - a }'
}

for i in 1 2 3 4 5; do run --headless --scene Ingame --frames 1 --screenshot "$data/first.png"; done \
    >/dev/null
for i in 1 2 3; do
    awk -v s="$(seconds_of --headless --scene Ingame --seconds 600 --autoplay --seed 1)" \
        'BEGIN { print 600 / s }'
done | median | awk '{ printf "headless_autoplay_x: %.0f\n", $1 }'
for i in 1 2 3 4 5; do seconds_of --headless --scene Ingame --frames 1; done |
    median | awk '{ printf "cold_start_s: %.3f\n", $1 }'
for i in 1 2 3 4 5; do seconds_to_first_frame; done |
    median | awk '{ printf "cold_start_gl_s: %.3f\n", $1 }'
run --headless --scene Ingame --frames 1 --screenshot "$data/first.png" --stats |
    awk -F': ' '/^peak_memory_mb/ { printf "peak_memory_gl_mb: %s\n", $2 }'
for i in 1 2 3 4 5; do
    rm -rf "$MESA_SHADER_CACHE_DIR"
    seconds_to_first_frame
done | median | awk '{ printf "cold_start_gl_empty_cache_s: %.3f\n", $1 }'
