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
run game bench/game_figures.sh
run latency taskset -c 0 "$bench/latency_bench"
run core taskset -c 0 "$bench/core_bench"
run table taskset -c 0 "$bench/table_bench"
run physics taskset -c 0 "$bench/physics_bench"
run audio taskset -c 0 "$bench/platform/audio/audio_bench"
run "render, one core" taskset -c 0 "$bench/render_bench"
run "render, four cores" taskset -c 0-3 "$bench/render_bench"
run "preferences under a held lock" "$bench/prefs_bench"
run "pointsd paced at 2000/s" "$bench/pointsd_load" --rate 2000
run "pointsd flat out" "$bench/pointsd_load"
run "pointsd under slow and idle clients" "$bench/pointsd_attack"
run "pointsd market passwords (Argon2id, default cost)" "$bench/pointsd_password"
run "pointsd on PostgreSQL, one instance, paced at 3000/s" "$bench/pointsd_load" --backend postgresql --rate 3000
run "pointsd on PostgreSQL, one instance, flat out" "$bench/pointsd_load" --backend postgresql
run "pointsd on PostgreSQL, two instances, paced at 3000/s" "$bench/pointsd_load" --backend postgresql --instances 2 --rate 3000
run "pointsd on PostgreSQL, two instances, flat out" "$bench/pointsd_load" --backend postgresql --instances 2
