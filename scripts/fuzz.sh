#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour sanitizers) and runs each
# for SECONDS with the shipped scenes and prefabs as the scene corpus. A crash, a leak, a run over
# 500 MB or an input slower than 10 s stops a target and leaves its input in
# build/fuzz/findings/TARGET/; keep it under tests/fuzz/regressions/TARGET/ once fixed.
#
#   scripts/fuzz.sh 300                       # a short pass: each target for 5 minutes in turn
#   PARALLEL=1 CPUS="8 9 10 11" scripts/fuzz.sh 3600
#                                             # the one-hour run: all four at once, one core each
#
# JOBS (default 6) builds; FORKS=N runs each target as N child processes (libFuzzer -fork), the
# default 0 runs it in one process for the whole time. PARALLEL=1 runs the
# targets at the same time, each pinned to one core of CPUS (default 0 1 2 3). Every target writes
# build/fuzz/logs/TARGET.log and, when /usr/bin/time is there, TARGET.time (its peak resident
# memory); the summary at the end gives executions, coverage, new inputs, findings and peak memory.
# New inputs collect in build/fuzz/corpus/TARGET/ and seed the next run; remove it to start over.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS}
jobs=${JOBS:-6}
forks=${FORKS:-0}
parallel=${PARALLEL:-0}
read -r -a cpus <<<"${CPUS:-0 1 2 3}"
targets=(scene_loader_fuzz input_script_fuzz replay_reader_fuzz service_record_fuzz)

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "fuzz.sh: needs clang and its fuzzer runtime: apt-get install clang libclang-rt-14-dev" >&2
    exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]}"

export PINBALL_ASSETS="$PWD/assets"
logs=build/fuzz/logs
mkdir -p "$logs"

# Runs one target for the whole time; its output goes to build/fuzz/logs/TARGET.log.
run_target() {
    local target=$1 cpu=$2
    local corpus=build/fuzz/corpus/$target findings=build/fuzz/findings/$target
    local seeds dict=()
    mkdir -p "$corpus" "$findings"
    case $target in
    scene_loader_fuzz)
        seeds=(assets/scenes tests/fuzz/regressions/scene)
        dict=(-dict=tests/fuzz/scene.dict)
        ;;
    input_script_fuzz)
        seeds=(tests/fuzz/regressions/input tests/fuzz/seeds/input)
        dict=(-dict=tests/fuzz/input.dict)
        ;;
    replay_reader_fuzz) seeds=(tests/fuzz/seeds/replay) ;;
    service_record_fuzz) seeds=(tests/fuzz/seeds/service) ;;
    esac
    local fork=()
    if [ "$forks" -gt 0 ]; then
        fork=(-fork="$forks" -ignore_crashes=0)
    fi
    local wrap=()
    if [ -n "$cpu" ] && command -v taskset >/dev/null; then
        wrap+=(taskset -c "$cpu")
    fi
    if [ -x /usr/bin/time ]; then
        wrap+=(/usr/bin/time -v -o "$logs/$target.time")
    fi
    "${wrap[@]}" "build/fuzz/tests/fuzz/$target" "$corpus" "${seeds[@]}" "${dict[@]}" \
        -max_total_time="$seconds" -rss_limit_mb=500 -malloc_limit_mb=500 -timeout=10 \
        -max_len=131072 "${fork[@]}" -artifact_prefix="$findings/" \
        -print_final_stats=1 >"$logs/$target.log" 2>&1
}

# One line per target from its log and its time file.
summarize() {
    local target=$1 findings=build/fuzz/findings/$1 log=$logs/$1.log
    local runs cov added peak
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    runs=${runs:-$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#')}
    added=$(sed -n 's/^stat::new_units_added: *//p' "$log")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    peak=$(sed -n 's/^\tMaximum resident set size (kbytes): //p' "$logs/$1.time" 2>/dev/null)
    echo "fuzz.sh: $target: ${runs:-?} runs, cov ${cov:-?}, ${added:-?} new inputs," \
        "corpus $(ls build/fuzz/corpus/"$target" | wc -l) files," \
        "findings $(ls "$findings" | wc -l), peak ${peak:+$((peak / 1024))} MB"
    [ -z "$(ls -A "$findings")" ]
}

status=0
if [ "$parallel" = 1 ]; then
    pids=()
    for i in "${!targets[@]}"; do
        echo "fuzz.sh: ${targets[$i]} for ${seconds}s on cpu ${cpus[$((i % ${#cpus[@]}))]}"
        run_target "${targets[$i]}" "${cpus[$((i % ${#cpus[@]}))]}" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || status=1
    done
else
    for target in "${targets[@]}"; do
        echo "fuzz.sh: $target for ${seconds}s"
        run_target "$target" "" || status=1
        tail -n 12 "$logs/$target.log"
    done
fi
for target in "${targets[@]}"; do
    summarize "$target" || status=1
done
exit $status
